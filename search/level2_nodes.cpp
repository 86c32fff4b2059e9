#include "search/level2_nodes.h"

#include "search/analysis_nodes.h"

// stand-in: the level-2 node's own steps (cost map entries, level-2 reply loops) are not built
// yet; it answers what the White-to-move node answers.
int8_t AnalyzeWhiteToMoveLevel2(TChessboard& node, bool useRegister) { return AnalyzeWhiteToMove(node, useRegister); }

// stand-in: the deepening is not built yet; it finds no quicker mate.
bool DeepenForQuickerMate(TChessboard& /*node*/) { return false; }
