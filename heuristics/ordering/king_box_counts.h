#pragma once
// Counts in the box around the black king that the white move ordering uses.

#include <cstdint>

#include "board/moves.h"

struct TChessboard;

// White pawns within two files of the black king, on the ranks from two below it to one above
// it, kept within the second to seventh ranks.
uint8_t CountWhitePawnsInKingBox(const TChessboard& node);
// Appends the black pieces other than the king that reach a square next to the black king, each
// once, in first-found order; answers the list's count. Defined beside its white twin.
uint8_t CollectBlackPiecesReachingKingBox(const TChessboard& node, TSquareList& list);
