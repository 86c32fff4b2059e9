#pragma once
// Position tests of the White-move filters that belong to the search-time tests.

#include <cstdint>

#include "board/chessboard.h"
// FindPinnedBlackPieceAlongRank, which the same callers ask.
#include "board/capture_line_tests.h"
// CanWhitePawnPromoteOnUnguardedSquare, which the same callers ask.
#include "heuristics/position/white_promotion_tests.h"

// The corner pattern: black king on h7 (a7), white queen on f7 (c7), white pawn on g7 (b7),
// white king within two steps of g6 (b6), g8 (b8) empty, queen and pawn attacked by no black
// piece but the king.
bool IsCornerQueenPawnPattern(TChessboard& node);
