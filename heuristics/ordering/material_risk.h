#pragma once
// White material at risk after a white move.

#include <cstdint>

#include "board/chessboard.h"

// On a node after a white move: the value of the white material Black can win (9 queen, 5 rook,
// 3 or 4 minor piece, 1 pawn, 0 none). `mode` selects the caller's variant of the test.
uint8_t GetWhiteMaterialAtRisk(TChessboard& node, uint8_t mode);
