#pragma once
// Counts in the box around the black king that the white move ordering uses.

#include <cstdint>

struct TChessboard;

// White pawns within two files of the black king, on the ranks from two below it to one above
// it, kept within the second to seventh ranks.
uint8_t CountWhitePawnsInKingBox(const TChessboard& node);
