#pragma once
// The wide box below the black king.

#include <cstdint>

struct TChessboard;

// stand-in: #63 white pawns on the files within three of the black king's and the ranks from
// three below it (not below the second) to one above it (not above the seventh). The body
// follows the routine's rule.
uint8_t CountWhitePawnsInWideKingBox(const TChessboard& node);
