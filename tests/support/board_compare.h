#pragma once
// Test helper: compares every field of two boards, leaving out the tail padding.

#include <cstddef>
#include <cstring>

#include "board/chessboard.h"

inline bool SameBoardFields(const TChessboard& a, const TChessboard& b)
{
    return std::memcmp(&a, &b, offsetof(TChessboard, officerSquaresKept) + 1) == 0;
}
