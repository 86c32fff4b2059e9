#pragma once
// The key of a move in the final ordering pass and the pass's way out. Keys are signed bytes:
// -128 is the best, 125 the worst ordinary key, 126 a repeated position, 127 an illegal move.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/ordering/ordering_context.h"

constexpr int8_t kFinalKeyBest = -127;  // the best key the terms can give
constexpr int8_t kFinalKeyWorst = 125;
constexpr int8_t kFinalKeyRepeated = 126;
constexpr int8_t kFinalKeyIllegal = 127;

// The key of one scored move: (fine + bias) as a signed byte, plus 4 x coarse, plus the move's own
// tablebase score - 5 when the scores are valid and it has one, clamped to -127 ... 125.
int8_t ComputeFinalMoveKey(const TOrderingContext& ctx, const TMove& move, int8_t fine, int8_t coarse);

// After the last move: removes the bias (unless a key came from the sort indications), sorts the
// whole list by signed key, illegal moves last, and applies SH_SKIPWORSTWHITEMOVES to `result`, the
// list's count less the illegal moves. Answers the number of leading moves to search.
int FinishFinalPass(const TChessboard& node, const TOrderingContext& ctx, TMove* moves, int result);
