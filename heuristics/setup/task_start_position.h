#pragma once
// The check of a task's start position before work on it begins.

#include <cstdint>

struct TChessboard;

// Sets both half-move counters of `board` to `halfMoves` (odd: White to move, a mate task;
// even: Black to move, a mate-defence task) and sets the position up (SetUpPosition with
// `clearState`). Throws ChessException when the side not to move stands in check, or with the
// set-up's own texts. On success it resets the problem's progress values and records the
// material of the start position in the problem; a refused position leaves the problem alone.
void CheckTaskStartPosition(TChessboard& board, int32_t halfMoves, bool clearState);
