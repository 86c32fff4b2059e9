#pragma once
// White pawns in the wide box round the black king.

#include <cstdint>

#include "board/chessboard.h"

// White pawns on the files within three of the black king's and on the ranks from three below it
// to one above it, kept within the second to seventh ranks.
uint8_t CountWhitePawnsInWideKingBox(const TChessboard& node);
