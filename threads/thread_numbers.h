#pragma once
// Thread numbers of the multithreading levels. The root threads are numbered 0 to T - 1; every
// thread of a level owns a block of B consecutive numbers on the next level, where B is the
// threads per level T, or the root board's earlier thread count when a run forced a smaller one.
// Level 1 starts at T, and each further level at the previous start times (B + 1).
//
// The numbers grow as T (B + 1)^(L - 1); they are computed in 64 bits and capped, so that they
// never wrap. The launchers refuse a block that passes 16 bits.

#include <cstdint>

#include "board/chessboard.h"

// The number block size B of the node's thread (at least 1).
int ChildThreadBlockSize(const TChessboard& node);
// The first number of the level below the node's: T (B + 1)^(L - 1), at least T; capped at
// INT32_MAX.
int32_t ChildLevelStart(const TChessboard& node);
// The number of the first worker thread a launcher at `node` starts (worker k gets this + k).
// Capped at INT32_MAX once the levels outgrow 32 bits.
int32_t FirstChildThreadNumber(const TChessboard& node);
// The node lies above the problem's last multithreading level and `thread` is among the
// numbers its launcher gives out: the first child number, or up to the earlier thread count
// above it when a run forced the thread count.
bool IsThreadInLevelSubtree(const TChessboard& node, int16_t thread);
