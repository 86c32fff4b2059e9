#pragma once
// Long-diagonal and blocked-figure tests of the search-time position tests.

#include <cstdint>

#include "board/chessboard.h"

// The square lies on a1-h8 or h1-a8.
bool IsOnLongDiagonal(Square square);
// The first black piece on the long diagonal of `square` (a1-h8 when its file equals its rank,
// else h1-a8, each scanned upward); 255 when none.
uint8_t FindBlackPieceOnLongDiagonal(const TChessboard& node, Square square);
// A file or rank mapped to 1..6, so that the 3 x 3 box around it lies on the board.
uint8_t ClampToInnerLine(uint8_t line);
// Every black officer is on the blocked-figure list but one rook next to the black king.
bool AreBlackFiguresBlockedExceptRookAtKing(const TChessboard& node);
