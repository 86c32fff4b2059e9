#pragma once
// Level launchers: a White node on one of the first multithreading levels shares its moves among
// worker threads. One body serves both schemes; the slot type says which:
//   ThreadSlot        FindForcedMate nodes; the workers run the node search of the slot's six
//                     search parameters;
//   SearchThreadSlot  generic analysis nodes; the workers run the node routine of the slot's
//                     kind, and the launcher takes the level-stop lock while it addresses a stop
//                     to one of its workers after a mate.
// The launcher deals the moves round-robin, gives every worker a node and a clone of the calling
// thread's data, starts one thread per share, waits and merges, and passes stops down. It
// returns only after every worker it started has ended. Each launch makes its clones; the
// threads come from the engine's thread pool (platform::Thread).
//
// A slot's state is written only by atomic exchange. A worker writes its value and result before
// its last exchange (release); the launcher reads them after it has seen state 0 (acquire) or
// the thread's end.

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "threads/multithreading_level.h"
#include "threads/thread_slot.h"

class TChessProblem;

constexpr int kMaxLevelWorkers = 64;
constexpr size_t kLevelWorkerMinStack = size_t{1} << 20;
constexpr size_t kLevelWorkerStackPerHalfMove = 2048;

// How a launch is laid out.
struct TLevelPlan {
    uint8_t workers = 0;      // n: at most the moves, the block size and kMaxLevelWorkers
    uint8_t blockSize = 0;    // b: the thread numbers each thread of a level owns on the next
    int32_t firstNumber = 0;  // worker k is numbered firstNumber + k
    bool numbersFit = true;   // the last number of the block stays within 16 bits
};

// The plan for the node's `count` moves (count at least 1). The first number follows the
// numbering of the levels: every thread owns a block of b consecutive numbers on the next level.
TLevelPlan PlanLevel(const TChessboard& node, uint8_t count);
// A worker's stack for a task of `taskHalfMoves`: the larger of 1 MiB and 2048 bytes a half-move.
size_t LevelWorkerStackBytes(uint16_t taskHalfMoves);
// Deals `count` moves over `workers` rows of ceil(count / workers) entries: move i goes to row
// i mod workers, column i div workers. `rowCounts` receives the length of every row.
void DealMoves(const TMove* moves, uint8_t count, uint8_t workers, TMove* table, uint8_t* rowCounts);

// The thread procedure a launcher starts with each slot, and the search a worker runs on its
// share (the node routine of its slot; it may throw).
template <class TSlot>
using TLevelThreadProc = uint32_t (*)(TSlot* slot);
template <class TSlot>
using TLevelSearch = int8_t (*)(TSlot& slot);

// Shares the node's `count` moves among worker threads that run `threadProc` on slots carrying
// `parameters`. Answers 1 when a worker found a mate, the smallest worker answer otherwise (0
// also when nothing was started because there are no moves or a stop is in force for the
// calling thread, and after a stop for the calling thread was handed down), or
// kNoWorkerStarted when no worker searched. With -3 entry p of the caller's m_ausPlyValue holds
// the smallest value the -3 workers gave (p = the node's half-moves left).
template <class TSlot>
int8_t LaunchLevel(TChessboard& node, uint8_t count, const TMove* moves, const typename TSlot::TParameters& parameters,
    TLevelThreadProc<TSlot> threadProc);

// A worker's steps around its search: waits for release (answers at once when cancelled),
// hands the share to the node's data, runs `search`, withdraws a stop its thread raised for
// itself and publishes value and result. An exception from `search` gives result 0 and raises
// the problem's worker-error flag with its message. Answers the thread's exit code, 1.
template <class TSlot>
uint32_t RunLevelWorker(TSlot& slot, TLevelSearch<TSlot> search);

// Raises the problem's worker-error flag; the first message is kept.
void RaiseWorkerError(TChessProblem* problem, const std::string& message);

// Decides whether worker `index` of a launch gets its thread; tests install one that refuses.
using TLevelWorkerStartGate = bool (*)(uint8_t index);
// Installs `gate` (null: every worker starts); returns the previous gate.
TLevelWorkerStartGate SetLevelWorkerStartGate(TLevelWorkerStartGate gate);
