#pragma once
// Line tests through the kings and the white line pieces.

#include "board/chessboard.h"

// IsSquareAttackedByWhite in which a white line piece also sees through white officers: with the
// kept officer squares through at most one other white piece, on a ray scan through any number.
// Black pieces and white pawns always block.
bool IsSquareAttackedByWhiteXray(const TChessboard& board, int file, int rank);
