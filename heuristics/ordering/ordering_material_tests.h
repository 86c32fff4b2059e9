#pragma once
// Material and king-room tests of the white move ordering and the reply lists that the
// search-time probes ask. The node is unchanged afterwards.

#include <cstdint>

#include "board/chessboard.h"

// Squares next to the white king that hold no white piece and that Black does not attack with
// the king lifted.
uint8_t CountWhiteKingFreeSquares(TChessboard& node);
