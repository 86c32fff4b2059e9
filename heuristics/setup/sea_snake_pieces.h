#pragma once
// Two small services of the sea-snake classification: whether a black pawn's way down is held by
// White, and the white king's step out of a check that a trial placement gave it.

#include "board/chessboard.h"
#include "board/moves.h"

// The way down of the black pawn on (file, rank) ends on a white man before the pawn could
// promote, with nothing to capture on the way; a white pawn that stops it goes to `held`.
// `walked` receives the squares passed.
bool IsBlackPawnPathHeld(const TChessboard& node, int file, int rank, TSquareList& held, TSquareList& walked);

// Moves the white king on (file, rank) to the first neighbouring square (king-step order) that is
// empty and not attacked by Black with the king lifted; true when it moved it.
bool StepWhiteKingOutOfCheck(TChessboard& node, int file, int rank);
