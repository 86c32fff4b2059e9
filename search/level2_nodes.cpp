#include "search/level2_nodes.h"

// stand-in: #84 the deepening is not built yet; it finds no quicker mate.
bool DeepenForQuickerMate(TChessboard& /*node*/) { return false; }
