#pragma once
// Small board tests of the white pieces' checks.

#include <cstdint>

#include "board/moves.h"

struct TChessboard;

// stand-in: #78 adds the white officers with a safe check to `list` and answers its count; none
// is added, the count is answered.
uint8_t CollectWhitePiecesWithSafeCheck(TChessboard& node, TSquareList& list);
