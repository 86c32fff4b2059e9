#pragma once
// Count of mobile white pieces, for the time-dependent relaxation of the special heuristics.

#include <cstdint>

#include "board/chessboard.h"

// White pieces that can move; in check only after the first king move that can be made.
uint8_t CountMobileWhitePieces(TChessboard& board);
// White pieces with a legal move (the counting step alone).
uint8_t CountWhitePiecesWithLegalMove(TChessboard& board);
