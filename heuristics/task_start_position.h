#pragma once
// The check of a task's start position before work on it begins.

#include <cstdint>

struct TChessboard;

// Sets both half-move counters of `board` to `halfMoves`, sets the position up (throwing when
// `throwing`), refuses a start position whose side not to move stands in check, and resets
// the problem's progress values and material bytes.
void CheckTaskStartPosition(TChessboard& board, uint16_t halfMoves, bool throwing);
