#pragma once
// Compact mate searches of a few half-moves.

#include <cstdint>

struct TChessboard;

// White, to move, mates within two moves (fewer than 5 half-moves); nonzero when it does.
uint8_t FindMateInTwo(TChessboard& node);
