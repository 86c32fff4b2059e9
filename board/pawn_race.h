#pragma once
// Pawn race and pawn path tests.

#include "board/chessboard.h"

// The white pawn on `square` promotes within the half-moves left: directly from the seventh
// rank, or in a race the black king and officers cannot stop.
bool CanWhitePawnPromoteInTime(const TChessboard& board, Square square);
