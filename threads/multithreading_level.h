#pragma once
// The hand-off of a node's White moves to worker threads: the multithreading levels high in
// the tree and the scheduler levels below them.

#include <cstdint>

#include "board/chessboard.h"

// The answer of a launcher that started no worker thread; the node then analyses its moves.
constexpr int8_t kNoWorkerStarted = -128;

// Shares the node's `count` moves among worker threads and combines their answers: 1 mate, 0 no
// mate, -1 undecided, -3 a verdict that depends on a repetition, or kNoWorkerStarted.
int8_t LaunchMultithreadingLevelGeneric(TChessboard& node, uint8_t count, TMove* moves, bool useRegister);
// The same with the moves log.
int8_t LaunchMultithreadingLevelGenericLogged(TChessboard& node, uint8_t count, TMove* moves, bool useRegister);
