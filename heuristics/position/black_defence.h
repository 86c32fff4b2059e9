#pragma once
// Black's hold on a square.

#include "board/chessboard.h"

// With the piece on `lifted` taken off for the call: a black piece other than the king reaches
// (file, rank), or the square is next to the black king and White does not attack it.
bool IsSquareDefendedByBlackWithoutPiece(TChessboard& node, int file, int rank, Square lifted);
