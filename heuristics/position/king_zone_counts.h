#pragma once
// Counts of men in the zone around the black king.

#include <cstdint>

struct TChessboard;

// Black men of any kind, pawns included, within two files and two ranks of the black king,
// the king itself not counted.
uint8_t CountBlackPiecesWithinTwoOfBlackKing(const TChessboard& node);
// White pieces other than pawns, the king included, within two files and two ranks of the
// black king.
uint8_t CountWhitePiecesWithinTwoOfBlackKing(const TChessboard& node);
