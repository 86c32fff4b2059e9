#pragma once
// The root workers of a multithreaded solve. Each takes White's first moves from the root-move
// table of the TRootChessboard, the least tried first, relaxes its own heuristics to that
// move's pass, analyses the move and writes the outcome back; solutions go to its entry.
//
// The table (statuses, in-work counts, pass counts) is read and written only under the root
// board's lock, which is never held while a move is analysed. A status with the top bit set is
// open; 1 mates; 0 is refuted or illegal. A negative verdict written back keeps the move open
// for a later pass with more relaxed heuristics.

#include <cstdint>
#include <mutex>

class TRootChessboard;
struct TRootMoveEntry;

// A pass count that has reached this value never qualifies again.
constexpr uint8_t kRootMovePassLimit = 255;

// A first move a worker took: its index in the table, its pass count before the take and its
// in-work count after it.
struct TTakenRootMove {
    int index = -1;
    uint8_t passBefore = 0;
    uint8_t inWorkAfter = 0;
};

// Takes a move for a worker at pass level `passLevel` and raises its pass and in-work counts,
// under the root's lock. A move qualifies when it is open, its pass count is at least
// `passLevel` and below kRootMovePassLimit, and (unless `shareMoves`) no worker has it in work;
// the one with the smallest pass count is taken, the first on ties, and one with pass count 0
// at once. False when none qualifies.
bool TakeRootMove(TRootChessboard& root, uint8_t passLevel, bool shareMoves, TTakenRootMove& taken);

// The worker loop: answers 1 when the worker found a solution, else 0, and leaves the entry's
// result at 1 or 2. The logged copy writes the worker's moves log.
int8_t RootMoveWorkerLoop(TRootMoveEntry& entry);
int8_t RootMoveWorkerLoopLogged(TRootMoveEntry& entry);

// The body of a root worker's thread; `parameter` is its TRootMoveEntry. Runs the worker loop
// (the logged one under the option LogMoves); an exception ends the worker with result 2, stops
// every thread and leaves its message in the entry's failure record. Then it clears the
// worker's progress tables, counts one more finished root worker under the root-worker lock and
// withdraws a stop the worker raised for itself. Answers 1.
uint32_t RootMoveWorkerThreadProc(void* parameter);

// The program-wide lock of the finished-root-worker counts.
std::mutex& RootWorkerLock();

// Tests install their own worker loop here (null: the built-in ones); answers the previous one.
using TRootMoveWorkerLoop = int8_t (*)(TRootMoveEntry& entry);
TRootMoveWorkerLoop SetRootMoveWorkerLoop(TRootMoveWorkerLoop loop);
