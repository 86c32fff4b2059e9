#pragma once
// The key under which the register manager files a board's position type: the plain key for at
// most five men besides the kings, a custom key for a single-queen-mate position of more, else 0.

#include <cstdint>

struct TChessboard;

// The square lists of a custom type, as BuildSingleQueenMateLists fills them: the fixed squares
// and the second list (fixed Black pawns that no chain holds). Up to 64 squares each.
struct TCustomTypeLists {
    uint8_t fixed[64];
    uint8_t fixedCount = 0;
    uint8_t second[64];
    uint8_t secondCount = 0;
};

// The board's type key; `lists` is filled only for a custom type. A position of more than five
// men counts as a custom type when the thread already treats it as a single-queen-mate position
// (or the White-move analysis runs under SH_SINGLEQUEENMATE); otherwise it must be the task's
// root and pass the single-queen blocking tests with the White queen lifted.
uint64_t PositionTypeKey(const TChessboard& board, TCustomTypeLists& lists);
