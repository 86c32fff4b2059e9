#pragma once
// Counts of the squares round the black king at some distance.

#include <cstdint>

#include "board/chessboard.h"

// Free squares at king distance `distance` from the black king that it can reach.
// stand-in: #77 no square is counted (0).
uint8_t CountFreeSquaresTwoFromBlackKing(TChessboard& node, uint8_t distance);
// White pawns on the files within three of the black king's and on the ranks from three below it
// to one above it, kept within the second to seventh ranks.
uint8_t CountWhitePawnsInWideKingBox(const TChessboard& node);
