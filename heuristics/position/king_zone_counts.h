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
// Squares next to the black king that hold no black piece and that White does not attack, the
// king standing on its square; the count stops at 2.
uint8_t CountBlackKingFlightsUpToTwo(const TChessboard& node);
// Distinct white pieces other than pawns and the king that can move onto a square next to the
// black king.
uint8_t CountWhitePieceGuardsOfBlackKingZone(const TChessboard& node);
