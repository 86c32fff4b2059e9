#pragma once
// Small board tests of the white pieces' checks.

#include <cstdint>

#include "board/moves.h"

struct TChessboard;

// stand-in: #78 adds the white officers with a safe check to `list` and answers its count; none
// is added, the count is answered.
uint8_t CollectWhitePiecesWithSafeCheck(TChessboard& node, TSquareList& list);
// The first square after `after` (255 starts at a1) that holds a black bishop, rook, queen or
// knight; 255 when none.
// stand-in: #78 the plain scan until the small board tests are built.
uint8_t FindNextBlackOfficer(const TChessboard& node, uint8_t after);
