#pragma once
// TSearchControl: the block through which the window pauses, resumes, stops and steers a solve,
// and through which the engine stops its own workers.
//
// Every writer holds the one-byte spin flag for a few stores. Move loops read the state, the
// target, the request level and mode without it between moves, so all of them are atomics.
// Writers store the target, level and mode before the state, with release, and readers load the
// state first, with acquire: a reader that sees a state also sees what goes with it.
// A stop (state 3 or more) is lowered only at the start of a new run (ResetForRun) and by the
// thread that raised it for itself (WithdrawOwnStop); pause, resume and requests never lower it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "board/types.h"

class TChessProblem;
class TThreadAnalysisSettings;

// Control states; a higher value takes precedence.
constexpr uint8_t CS_RUN = 0;
constexpr uint8_t CS_PAUSE = 1;
constexpr uint8_t CS_REQUEST = 2;
constexpr uint8_t CS_STOP = 3;
constexpr int16_t kAllThreads = -1;

// Request modes.
constexpr uint8_t RQ_SKIP = 0;
constexpr uint8_t RQ_SWAP_WITH_NEXT = 1;
constexpr uint8_t RQ_SHIFT_TO_END = 2;
// The request level that stands for the first moves of the task.
constexpr uint16_t kRequestLevelFirstMove = 599;

// A worker's hold/cancel mark (the stop state of its analysis data).
constexpr uint8_t kHoldMark = 1;
constexpr uint8_t kCancelMark = 2;

// How long a paused (or held) move loop sleeps before it looks again: the generic
// search loops (the White and Black nodes, the reply loops) and the FindForcedMate-style searches.
constexpr std::chrono::milliseconds kPausePollGeneric{100};
constexpr std::chrono::milliseconds kPausePollFfm{10};
// How long a held worker sleeps at a node's entry (reader rule 1).
constexpr std::chrono::milliseconds kHeldWorkerPoll{10};

// How a move loop reads the block (reader rule 2, in the loop's own variant).
struct TControlReader {
    int16_t thread;                        // the worker's number
    uint16_t level;                        // the loop's half-moves left
    const std::atomic<uint8_t>* holdMark;  // the worker's hold/cancel mark
    std::chrono::milliseconds pausePoll;   // kPausePollGeneric or kPausePollFfm
    // FindForcedMate-style loops: a held worker (mark 1) waits at the check and a cancelled one (2 or more) stops;
    // the other loops look at the mark only while withdrawing a request.
    bool waitWhileHeld = false;
    // White node, Black node, FindForcedMate-style loops: after withdrawing a request the check looks at the block again
    // (a restored pause is waited out at once); the reply loop goes on with its reply.
    bool recheckAfterRequest = true;
};

// How a move loop's control check ended. Each loop turns the ways out into its own answer.
enum class TControlCheck : uint8_t {
    Go,                       // nothing (more) for this thread: go on with the move at index i
    Reordered,                // a request at this loop moved the interrupted move and stepped i back
                              // to the move now standing there: republish the list, then go on
    Stopped,                  // a stop for this thread (with waitWhileHeld, also a cancel mark)
    RequestOneAbove,          // a request for the loop one level above (request level = level + 1)
    RequestFurtherAbove,      // a request for a loop two or more levels above
    StoppedWhileWithdrawing,  // the request was carried out here, but a stop for this thread or
                              // the cancel mark came before it could be withdrawn
};

// The fields read together under the spin flag.
struct TSearchControlState {
    uint8_t state;
    int16_t thread;
    uint8_t savedState;
    int16_t savedThread;
    uint16_t requestLevel;
    uint8_t requestMode;
};

class TSearchControl {
public:
    TSearchControl() = default;
    TSearchControl(const TSearchControl&) = delete;
    TSearchControl& operator=(const TSearchControl&) = delete;

    // Under the flag: while no stop is in force, store `thread` then `state` and answer true;
    // during a stop change nothing and answer false.
    bool SetState(uint8_t state, int16_t thread);
    // Under the flag: false and no change when the current state is above `state`, or equal to
    // it while `thread` is a single thread other than the current target; otherwise store both.
    bool RaiseState(uint8_t state, int16_t thread);
    // Under the flag: RaiseState(CS_STOP, thread) for a thread's own stop, except over a pause of
    // every thread (also one a pending request saved): that pause holds the thread too, and a
    // stop of one thread over it would let every other thread go on. False when refused.
    bool RaiseOwnStopUnlessPaused(int16_t thread);
    // Under the flag: a pause of `thread` (kAllThreads: of every thread), answering whether the run
    // is paused. A pause of every thread in force (also one a pending request saved) stays as it
    // is: a second Pause, or a pause of one thread over it, changes nothing. A pending request
    // stays, to be served, and is withdrawn into the pause (the pause becomes its saved pair).
    // During a stop nothing changes and the answer is false.
    bool Pause(int16_t thread);
    // Under the flag: the pause ends (state 0). A pending request over a pause stays, to be served,
    // and is withdrawn into a running state: a worker that serves it meanwhile cannot bring the
    // pause back. A stop stays.
    void Resume();
    // Under the flag: a stop of every thread, whatever the current state.
    void StopAll();
    // Under the flag: save the current pair, then store target, level, mode and state 2. Over a
    // request not yet served, the pair saved for it stays: a request is always withdrawn to the
    // state before requests (0 or 1), never to another request. A request written sets the
    // steered mark of the solve.
    void SendRequest(uint16_t level, int16_t thread, uint8_t mode);
    // Under the flag: while no stop is in force, put the saved pair back and answer true; a
    // request another worker has withdrawn already is not withdrawn again (the window's Resume or
    // Pause that came after stays). During a stop answer false (the caller releases and tries
    // again, or leaves).
    bool TryRestoreSavedPair();
    // Ends a stop that `thread` raised for itself: under the flag, a stop addressed to `thread`
    // becomes state 0; any other state (a stop of every thread, a pause or a request made
    // meanwhile) stays.
    void WithdrawOwnStop(int16_t thread);
    // A fresh state for a new run: state 0 for every thread, no saved pair.
    void ResetForRun();
    // The same for the next pass of a run, but what the window asked stays in force: its stop
    // (m_bStopRequested) and a pause of every thread, a pending request's saved one too.
    void ResetForPass();

    // The fields read together, under the flag.
    TSearchControlState Snapshot() const;

    // Reader rules of the move loops.
    // Rule 1, on entry to a node: while `holdMark` is not 0, sleeps kHeldWorkerPoll; false (end
    // the node with no mate) when the mark reaches kCancelMark or a stop for `thread` is in force.
    bool WaitWhileHeld(int16_t thread, const std::atomic<uint8_t>& holdMark) const;
    // Sleeps in `poll` steps while a pause for `thread` is in force; with `cancelMark`, ends as
    // well once that mark reaches kCancelMark. Answers false when the mark ended the wait.
    bool WaitWhilePaused(int16_t thread, std::chrono::milliseconds poll,
        const std::atomic<uint8_t>* cancelMark = nullptr) const;
    // Rule 3, the reordering: carries out the pending request's mode on a list whose next move
    // has index i (move i - 1 was cut short). Swap (1) exchanges moves i - 1 and i; shift to the
    // end (2) moves move i - 1 behind the last and the moves after it forward by one; both step i
    // back to i - 1. Skip (0), i = 0 and i = count (the check after the last move, rule 4)
    // reorder nothing. Answers whether it reordered.
    bool CarryOutRequest(TMove* moves, int count, int& i) const;
    // Rule 3, the withdrawal: puts the saved pair back, yielding and retrying while a stop is in
    // force; false when that stop is for `thread` or `holdMark` reaches kCancelMark.
    bool WithdrawRequest(int16_t thread, const std::atomic<uint8_t>& holdMark);
    // CheckMoveLoop once something may be in force.
    TControlCheck ServeMoveLoop(const TControlReader& reader, TMove* moves, int count, int& i);
    // Rule 2: the check before move i of a loop, and once after its last move (i = count).
    // Waits out pauses, carries out and withdraws a request at or below the reader's level, and
    // answers how the loop goes on. Nothing in force, the usual case, is answered without a call.
    TControlCheck CheckMoveLoop(const TControlReader& reader, TMove* moves, int count, int& i)
    {
        if (State() == CS_RUN && (!reader.waitWhileHeld || reader.holdMark->load(std::memory_order_relaxed) == 0))
            return TControlCheck::Go;
        return ServeMoveLoop(reader, moves, count, i);
    }

    // Lock-free reads for the move loops.
    uint8_t State() const { return m_byState.load(std::memory_order_acquire); }
    int16_t Thread() const { return m_shThread.load(std::memory_order_relaxed); }
    uint16_t RequestLevel() const { return m_shRequestPly.load(std::memory_order_relaxed); }
    uint8_t RequestMode() const { return m_byRequestMode.load(std::memory_order_relaxed); }
    // The state concerns `thread`: it is addressed to every thread or to that one.
    bool IsFor(int16_t thread) const
    {
        const int16_t target = Thread();
        return target == kAllThreads || target == thread;
    }
    // A stop is in force for `thread`.
    bool IsStopFor(int16_t thread) const { return State() >= CS_STOP && IsFor(thread); }
    // A stop of every thread is in force.
    bool IsStopAll() const { return State() >= CS_STOP && Thread() == kAllThreads; }
    // A pause of every thread is in force: the window's Pause, also while a steering request
    // that saved it waits to be served.
    bool IsWholePause() const;
    // A pause is in force, of every thread or of one, also while a steering request that saved it
    // waits to be served: what Resume resumes.
    bool IsPaused() const;
    // The run is stopped: the window's Stop, a Yes to leaving, the stop of every run and a
    // cancelled heuristics dialog raise the stop request (with state 3). Nothing else is a run's
    // stop: not a pause, not a steering request, nor the engine's own stops of its workers (a
    // first solution found, a thread's own stop, the time limit).
    bool StopRequested() const { return m_bStopRequested.load(std::memory_order_acquire) != 0; }
    // Between a run's steps: sleeps in kPausePollFfm steps while a pause of every thread is in
    // force and the run is not stopped; answers StopRequested().
    bool WaitWhileRunPaused() const;
    // A steering request reached the present solve: a reply may have been skipped, so no node
    // stores a verdict and the solve's answer is marked as steered.
    bool Steered() const { return m_bSteered.load(std::memory_order_relaxed) != 0; }
    // The start of a solve: no request has reached it yet. Call while no search of the problem
    // runs.
    void ClearSteered() { m_bSteered.store(0, std::memory_order_relaxed); }

    // Fields in their order. The state, target, saved pair, level and mode change only under
    // m_bSpin.
    std::atomic<uint8_t> m_bStopRequested{0};  // set by the window's stop command
    std::atomic<uint8_t> m_bRenegotiated{0};   // a runner asked for another thread count this run
    mutable std::atomic<uint8_t> m_bSpin{0};
    std::atomic<uint8_t> m_byState{CS_RUN};
    std::atomic<int16_t> m_shThread{kAllThreads};
    std::atomic<uint8_t> m_bIdle{1};  // no run in progress
    std::atomic<uint8_t> m_bySavedState{CS_RUN};
    std::atomic<int16_t> m_shSavedThread{kAllThreads};
    std::atomic<uint16_t> m_shRequestPly{0};
    std::atomic<uint8_t> m_byRequestMode{RQ_SKIP};
    std::atomic<uint8_t> m_bSteered{0};  // set by SendRequest, cleared by ClearSteered
};

// Raises a stop for the node's own thread: retries (yielding) while the block refuses, waits out
// a pause of every thread first, and gives up as soon as a stop for every thread or for this
// thread is in force, or the thread's stop state is 2 or more. On success the thread's
// m_bOwnStopRaised is set.
bool RaiseOwnStop(TChessProblem& problem, TThreadAnalysisSettings& data);

// Reader rule 1 on entry to a node of `data`'s thread: TSearchControl::WaitWhileHeld on the
// problem's block; without a problem only the hold/cancel mark counts.
bool WaitWhileHeld(const TChessProblem* problem, const TThreadAnalysisSettings& data);

// At the end of a worker: withdraws the stop the thread raised for itself, if it raised one,
// and clears its mark.
void WithdrawOwnStop(TChessProblem& problem, TThreadAnalysisSettings& data);

// The window's solving commands.
// "&Stop solving": stop requested and a stop of every thread; after 50 ms `loadPending` is called
// once when global-register loads are under way (they hold the threads up), then `waitStep` is
// called (or 10 ms slept) until the idle flag is set.
void StopSolving(TChessProblem& problem, const std::function<void()>& waitStep,
    const std::function<void()>& loadPending = {});
// "&Pause (right click)" (TSearchControl::Pause: a run paused as a whole stays so).
void PauseSolving(TChessProblem& problem);
// "&Pause one thread (right click + ctrl)": `thread` is the one chosen in the progress panel,
// or -1; over a pause of every thread nothing changes.
void PauseOneThread(TChessProblem& problem, int16_t thread);
// "&Resume solving" (TSearchControl::Resume): back to state 0, unless a stop is in force.
void ResumeSolving(TChessProblem& problem);
// "Skip analysis of current move and go to the &next one": the first moves of the task.
void SkipCurrentMove(TChessProblem& problem);
// Writes a steering request; level 599 stands for (task half-moves + 1) / 2.
void SendSearchControlRequest(TChessProblem& problem, uint16_t level, int16_t thread, uint8_t mode);
