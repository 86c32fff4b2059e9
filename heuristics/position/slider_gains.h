#pragma once
// White line pieces that gain through a vacated square, and black knight checks.

#include <cstdint>

#include "board/chessboard.h"

// The pairs (black target, white slider) of white line pieces that win a black piece through the
// vacated square `vacated`: targets to `targets`, the sliders' squares to `sliders`, in the same
// order; returns the number of pairs.
// stand-in: #77 no gain is found: it answers 0.
uint8_t CollectWhiteSliderGainsThroughSquare(TChessboard& node, Square vacated, uint8_t* targets, uint8_t* sliders);

// The knight moves from (file, rank) onto squares without a black piece that lie a knight jump
// from the white king; nothing when the file and rank distances from the square to the white
// king add up to an odd number or more than 6. Returns the number written (flags 0).
// stand-in: #77 follows the rule as read here until that piece is built with its tests.
uint8_t CollectKnightMovesCheckingWhiteKing(const TChessboard& node, int file, int rank, TMove* out);
