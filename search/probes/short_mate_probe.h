#pragma once
// The iterative short-mate probe of the search-time tests.

#include <cstdint>

#include "board/chessboard.h"

// Looks for a White mate from `fromPlies` to `toPlies` half-moves in steps of two; `flag` selects
// the caller's variant. 0 when nothing is found, else the code of the mate found.
uint8_t ProbeShortMate(TChessboard& node, uint16_t fromPlies, uint16_t toPlies, uint8_t flag);
