#pragma once
// The probe of a White queen pinning a Black rook against the Black king in long tasks.

#include "board/chessboard.h"

// True when its short searches prove a mate; `move` (may be null) receives the mating move.
// Restores the node's heuristic set, key and Black check state and the thread's probe depth and
// triangle-analysis flag on every exit; the queen marks and the pattern stay.
bool ProbeMateWithPinnedBlackRook(TChessboard& node, TMove* move = nullptr);
// The same with the searches of the measuring analysis; no mating move.
bool ProbeMateWithPinnedBlackRookLevel2(TChessboard& node);

// The probe's preconditions on the board alone: a White queen on a diagonal of the Black king
// with only Black rooks between them, at least one, the nearest next to the king.
bool IsQueenPinningRookOnDiagonal(const TChessboard& node);

// The deepest zugzwang trial of the probe for a node with `halfMovesLeft` left: 8 for 21 to 23,
// 10 for 24 to 29, 12 for 30 to 35 and 14 from 36 on.
constexpr int PinnedRookProbeDepth(uint16_t halfMovesLeft)
{
    const int n = ((halfMovesLeft / 3) | 1) + 1;
    return n < 14 ? n : 14;
}
