#pragma once
// The root runners that share White's first moves among several root workers, and the console
// line they keep on standard error.
//
// A runner generates and pre-analyses the first moves at the problem's root board (a
// TRootChessboard), takes the shortcuts that settle the problem at once, may ask for another
// thread count, fills the root-move table and starts one root worker thread per root thread
// (at most 64). It waits for all of them when all solutions are wanted, else for the first
// solution, which stops the others; then it collects the solutions and tears the workers down.

#include <atomic>
#include <cstdint>
#include <span>

#include "solve/solve_result.h"

struct TChessboard;
struct TRootMoveEntry;

// The four copies of one runner: with or without a window, with or without the moves log. Each
// answers 1 (a solution), 0 (none, or nothing left to analyse), 127 (the root lacks a required
// heuristic) or -n (the engine asks for n threads). The copies without a window write the
// seconds line once a second while they wait. A worker's exception ends every worker and comes
// back as a ChessException with its message once all have ended; when no worker thread can be
// started the runner throws ChessException("Out of memory."). `root` must be the problem's root
// board; a plain board is analysed in this thread instead.
int8_t RunFirstMoveThreads(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation);
int8_t RunFirstMoveThreadsLogged(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation);
int8_t RunFirstMoveThreadsNoWindow(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation);
int8_t RunFirstMoveThreadsNoWindowLogged(TChessboard& root, uint16_t plies, TSolveResult* solutions,
    bool allowRenegotiation);

// Of the first `count` moves, each made on a copy of `root`: an illegal move counts 0, a check
// 1, a quiet move 1 when it threatens mate in one or in two, else 0. Answers the sum.
uint8_t CountForcingFirstMoves(TChessboard& root, uint8_t count, const TMove* moves);

// Appends the found moves of the entries, in entry order and each entry's order, to
// `solutions`, each distinct move once; answers whether any entry found a move.
bool MergeFoundMoves(std::span<TRootMoveEntry* const> entries, TSolveResult* solutions);

// The console progress line's problem number and seconds counter, program-wide; the solve
// driver sets them at each run.
extern std::atomic<uint32_t> g_nConsoleProblemNumber;
extern std::atomic<uint32_t> g_nConsoleSeconds;

// Decides whether root worker `index` gets its thread, as if the system refused it otherwise;
// tests install one that refuses. Null lets every worker start. Answers the previous gate.
using TRootWorkerStartGate = bool (*)(uint8_t index);
TRootWorkerStartGate SetRootWorkerStartGate(TRootWorkerStartGate gate);
