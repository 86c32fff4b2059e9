#pragma once
// The per-problem solve driver: one call solves one problem from its start position.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "problems/solve_slot.h"
#include "solve/solve_result.h"

class TChessProblem;
struct TChessboard;
struct TMoveVector;
struct TProblemTexts;
namespace platform {
class IPrompt;
}

// What a stored result tells of the run that stored it.
struct TStoredSolutionInfo {
    int32_t date = 0;       // yyyymmdd
    int32_t time = 0;       // hhmmss
    int32_t version = 0;    // of the program that stored it
    int32_t elapsedMs = 0;  // of the stored run
};

// Solves `problem` and fills `result` with the first moves of the solutions found; answers
// `result`. `window` asks the user (null: a console solve, nothing is asked). `elapsedMs`
// receives the run's time without paused time; with `useStoredSolution` a stored result valid
// for the task answers instead of a search, and `storedInfo` tells of it. The run's time is read
// from the problem's run clock (m_runClock), which stands still while the window pauses the run
// and while the run waits for a question or the tablebase. For the call the problem's required heuristic set is
// `requiredHeuristics`. With `regressionRunning` nothing is asked and the result line goes to
// the regression log; `regressionStillRunning` says whether the test still runs. A caller's own
// root set (`TChessProblem::m_bRootSetGiven`) is stored with its key once the start position is
// checked, and again in place of the set-up's choice; the parameters keep their values.
//
// Throws ChessException for an illegal start position or a task too long for the node stack;
// every value saved for the call is restored on every exit.
const TSolveResult& SolveProblem(TChessProblem& problem, TSolveResult& result, platform::IPrompt* window,
    uint64_t* elapsedMs, bool useStoredSolution, TStoredSolutionInfo* storedInfo, uint32_t requiredHeuristics,
    bool regressionRunning, TRegressionStillRunning regressionStillRunning);

// The window's other solves start from the position it shows, not from the problem's start.
//
// The engine's move where there is no stipulation: sets `position` up and adds the move chosen
// for the side to move to `moves`, whose duplicates are dropped; false, with nothing added, when
// no move can be made. Throws ChessException for an illegal position.
bool SolveEngineMove(TChessboard& position, TMoveVector& moves);
// Black's defence in `node` (Black to move, set up, its problem prepared for a defence
// analysis), searched by the reply loop: with the heuristics the node has (or those of a
// snapshot, or of a first analysis), again after each relaxation of the special heuristics, then
// once without heuristics, while there is no answer and no stop. Answers the reply loop's value:
// 1 Black is mated, 0 Black escapes, below 0 no answer.
int SolveBlackDefence(TChessProblem& problem, TChessboard& node);
// White's keys in `node` (White to move, prepared for the depth) that mate within `plies`,
// added to `keys`; with `distinct` each key once.
void SolveWhiteKeysAtDepth(TChessboard& node, uint16_t plies, bool distinct, TMoveVector& keys);

// The longest a SolveProblem search may run, in seconds; 0 (the default): no limit. A search
// still running when it is reached is stopped as by the user's stop, and the run reports what
// it found so far.
extern std::atomic<int32_t> SolveTimeLimitSeconds;

// The temporary register's entries when the calling thread's last SolveProblem ended, read
// before a console solve empties the register.
int64_t LastSolveRegisterElements();

// Settles the problem's root thread count: its THREADS value when given, else `threads`, and 0
// means the physical cores; the result is kept within 1 to 64. Rebuilds the start board when it
// does not fit the count (a root board for 2 or more, else a plain board), keeping its squares.
void SetProblemThreadCount(TChessProblem& problem, uint8_t threads);

// The root board keeps its present root-thread count as the previous one and takes `count`.
void SetRootThreadCount(TChessboard& root, int16_t count);
// The previous root-thread count while the problem runs with several threads, else 0.
uint32_t GetPreviousRootThreadCount(const TChessProblem& problem);

// The program-wide pool of solve slots for all-solutions runs.
class TSolveSlotPool {
public:
    static constexpr int kSlots = 4;

    // Claims a free slot with empty counts; null when all four are taken.
    TSolveSlot* Acquire();
    void Release(TSolveSlot* slot);
    uint64_t TakenCount() const { return m_ullTaken.load(std::memory_order_acquire); }

private:
    TSolveSlot m_aSlots[kSlots];
    std::atomic<uint64_t> m_ullTaken{0};
};

TSolveSlotPool& SolveSlotPool();
// Gives the problem a slot of `pool` (or none) and answers it.
TSolveSlot* AcquireSolveSlot(TSolveSlotPool& pool, TChessProblem& problem);
// Gives the problem's slot back, if it holds one.
void ReleaseSolveSlot(TSolveSlotPool& pool, TChessProblem& problem);

// The problems that wait for the answer of a root query of the online tablebase.
struct TTablebaseWaitList {
    std::mutex cs;
    std::deque<TChessProblem*> problems;
    std::condition_variable answered;  // notified under `cs` when a listed problem's count is lowered
};
TTablebaseWaitList& TablebaseWaitList();
// The completion of a root query: the first listed problem whose root position's placement
// begins the key has its running-thread count lowered and leaves the list.
void OnRootTablebaseAnswer(const std::string& key, int8_t result);
// Takes the problem out of the wait list; true when it was still listed (its count was then
// lowered here).
bool WithdrawFromTablebaseWait(TChessProblem& problem);

// While the problem's running-thread count is above 0 and `wait` is set, sleeps 50 ms at a time,
// woken early by an answer of the wait list; also ends at a stop of every thread and after
// `timeoutMs`. Answers whether the count is 0.
bool WaitForProblemThreads(TChessProblem& problem, bool wait, uint64_t timeoutMs);

// The sort indications of the main variant: "1.Qd1-h5+; 2.…" for White's moves up to the
// first move that cannot be made from `root`.
std::string BuildSortIndicationsFromMainVariant(const TProblemTexts& texts, TChessboard& root);

// a to the n-th power in integers; 1 for n = 0.
uint64_t IntegerPower(uint64_t a, unsigned n);
