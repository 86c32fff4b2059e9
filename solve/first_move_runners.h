#pragma once
// The root runners that share White's first moves among several root workers, and the console
// line they keep on standard error.

#include <atomic>
#include <cstdint>

#include "solve/solve_result.h"

struct TChessboard;

// The four copies of one runner: with or without a window, with or without the moves log. Each
// answers 1 (a solution), 0 (none, or nothing left to analyse), 127 (the root lacks a required
// heuristic) or -n (the engine asks for n threads).
int8_t RunFirstMoveThreads(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation);
int8_t RunFirstMoveThreadsLogged(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation);
int8_t RunFirstMoveThreadsNoWindow(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation);
int8_t RunFirstMoveThreadsNoWindowLogged(TChessboard& root, uint16_t plies, TSolveResult* solutions,
    bool allowRenegotiation);

// The console progress line's problem number and seconds counter, program-wide; the solve
// driver sets them at each run.
extern std::atomic<uint32_t> g_nConsoleProblemNumber;
extern std::atomic<uint32_t> g_nConsoleSeconds;
