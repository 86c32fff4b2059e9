#pragma once
// Capture and line tests of the search-time position tests.

#include "board/chessboard.h"

// Black can take a white queen (or, while White has no queen, a white rook) other than the one
// on `excluded` (kNoSquare leaves none out): the black king standing next to an undefended
// one, or another black man that may legally capture it.
bool IsWhiteQueenOrRookEnPrise(const TChessboard& board, Square excluded);
