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

// The i-th square (0 to 31) a black bishop is tried on in one-colour mode 1 or 2: the squares of
// the colour White does not play on, rank by rank (mode 1 a1, c1, e1, g1, b2, ..., h8; mode 2
// b1, d1, ..., g8).
constexpr Square ColourBoundBishopSquare(uint8_t mode, int i)
{
    const int rank = i / 4;
    const int e = (rank & 1) ? (mode & 1) : 1 - (mode & 1);
    return static_cast<Square>(8 * rank + 2 * (i % 4) + e);
}

// On a node in one-colour mode 1 or 2: White mates with a black bishop added on each empty
// square of the mode's colour in turn. The node is handed back as it came.
bool TestColourBoundBlackBishop(TChessboard& node);
bool TestColourBoundBlackBishopLogged(TChessboard& node);
// The same test on the level-2 node of the defence analysis.
bool TestColourBoundBlackBishopLevel2(TChessboard& node);
