#pragma once
// What a node hears back when it hands its White moves to worker threads
// (threads/level_launcher.h, threads/scheduler_level.h).

#include <cstdint>

#include "board/chessboard.h"

// The answer of a launcher that started no worker thread; the node then analyses its moves.
constexpr int8_t kNoWorkerStarted = -128;
