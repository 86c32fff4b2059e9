#pragma once
// The assessment of the rank and the file through a square next to the black king for White's
// heavy pieces, and the weak squares on a ray.

#include <cstdint>

#include "board/chessboard.h"

uint8_t CountWeakSquaresOnRay(const TChessboard& node, int file, int rank, int fileStep, int rankStep);
uint8_t AssessLinesThroughSquare(TChessboard& node, int file, int rank);
