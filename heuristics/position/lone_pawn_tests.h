#pragma once
// White pawn tests of the search-time position tests.

#include "board/chessboard.h"

// A white pawn stands directly below the square, no white piece beside it on its rank, and no
// black piece on its capture squares.
bool IsLoneWhitePawnBelow(const TChessboard& node, int file, int rank);
