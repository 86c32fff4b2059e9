#pragma once
// Reruns of a White-to-move node under an added heuristic: the king band, and the colour-bound
// black bishop of one-colour play.

#include <cstdint>

#include "board/chessboard.h"

// The king-band rerun may be tried on this White-to-move node.
bool CanRetryWithKingBandHeuristic(TChessboard& node);
// The node's answer with SH_DONTLETKINGOUTOFBAND added when positive, else 0; the node's set,
// key and the thread's king-band flag are restored.
int8_t SearchWithKingBandHeuristic(TChessboard& node);
int8_t SearchWithKingBandHeuristicLogged(TChessboard& node);
// The same rerun on the level-2 node of the defence analysis.
int8_t SearchWithKingBandHeuristicLevel2(TChessboard& node);

// On a node in one-colour mode 1 or 2: White mates with a black bishop added on each empty
// square of the mode's colour in turn.
bool TestColourBoundBlackBishop(TChessboard& node);
bool TestColourBoundBlackBishopLogged(TChessboard& node);
// The same test on the level-2 node of the defence analysis.
bool TestColourBoundBlackBishopLevel2(TChessboard& node);
