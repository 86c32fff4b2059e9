#pragma once
// Board geometry of the ordering and the reply lists: the long diagonals and the clamp that keeps
// a 3 x 3 box on the board.

#include <cstdint>

#include "board/chessboard.h"

// The first black piece on the long diagonal of `square` (a1-h8 when its file equals its rank,
// else h1-a8, each scanned upward); 255 when none.
uint8_t FindBlackPieceOnLongDiagonal(const TChessboard& node, Square square);
// A file or rank mapped to 1..6, so that the 3 x 3 box around it lies on the board.
uint8_t ClampToInnerLine(uint8_t line);
