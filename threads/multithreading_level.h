#pragma once
// The hand-off of a node's White moves to worker threads: the multithreading levels high in
// the tree and the scheduler levels below them.

#include <cstdint>

#include "board/chessboard.h"

class TSchedulerLevel;

// The answer of a launcher that started no worker thread; the node then analyses its moves.
constexpr int8_t kNoWorkerStarted = -128;

// A scheduler level for the node's moves, registered under the node's half-moves left, or null
// when none can be had; the node then analyses its moves itself. `limited` takes `slotLimit` as
// an explicit limit.
TSchedulerLevel* OpenSchedulerLevel(TChessboard& node, uint8_t slotLimit, bool limited);
