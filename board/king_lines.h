#pragma once
// Line tests through the kings and the white line pieces.

#include "board/chessboard.h"

// IsSquareAttackedByWhite in which a white line piece also sees through white officers: with the
// kept officer squares through at most one other white piece, on a ray scan through any number.
// Black pieces and white pawns always block.
bool IsSquareAttackedByWhiteXray(const TChessboard& board, int file, int rank);

// The black piece on (file, rank) is pinned to the black king and cannot move along the pin line
// (IsPieceOnPinLine for Black); a black pawn (exact code) on the king's file whose square below is
// empty can still push and is not reported.
bool IsBlackPiecePinned(const TChessboard& board, int file, int rank);
