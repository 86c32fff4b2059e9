/*
 * Keeps one shared state, its target thread and the pair saved beneath a pending request, by which
 * a solve is paused, steered and stopped. Writers take the spin flag, judge the state in force and
 * then store; waiting loops poll the atomics without the flag. ServeMoveLoop joins the reader's
 * side together: it waits out pauses, carries out a request in the loop at its level and withdraws
 * it by restoring the saved pair. The free functions at the end connect this with a worker's own
 * marks and the window's commands.
 */
#include "search/search_control.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "globreg/global_register.h"
#include "platform/spin_flag.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

bool TSearchControl::SetState(uint8_t state, int16_t thread)
{
    platform::SpinFlagGuard guard(m_bSpin);
    // Test and stores share one guard, so a stop raised by another thread cannot slip in between
    // and be overwritten.
    if (m_byState.load(std::memory_order_relaxed) >= CS_STOP)
        return false;
    m_shThread.store(thread, std::memory_order_relaxed);
    m_byState.store(state, std::memory_order_release);
    return true;
}

bool TSearchControl::RaiseState(uint8_t state, int16_t thread)
{
    platform::SpinFlagGuard guard(m_bSpin);
    const uint8_t current = m_byState.load(std::memory_order_relaxed);
    if (current > state)
        return false;
    // A target may be widened but not swapped or narrowed: with a stop for thread 2 in force, one
    // for thread 5 is refused, while one for thread 2 or for every thread is stored.
    if (current == state && thread != kAllThreads && thread != m_shThread.load(std::memory_order_relaxed))
        return false;
    m_shThread.store(thread, std::memory_order_relaxed);
    m_byState.store(state, std::memory_order_release);
    return true;
}

bool TSearchControl::RaiseOwnStopUnlessPaused(int16_t thread)
{
    platform::SpinFlagGuard guard(m_bSpin);
    // IsWholePause only loads atomics and does not take the flag, so it can be called while the
    // flag is held here.
    if (IsWholePause())
        return false;
    const uint8_t current = m_byState.load(std::memory_order_relaxed);
    // For a worker's own number this lets through state 0, a pause of a single thread, a request
    // with no whole pause saved, and a stop already addressed to that worker.
    if (current > CS_STOP ||
        (current == CS_STOP && thread != kAllThreads && thread != m_shThread.load(std::memory_order_relaxed)))
        return false;
    m_shThread.store(thread, std::memory_order_relaxed);
    m_byState.store(CS_STOP, std::memory_order_release);
    return true;
}

bool TSearchControl::Pause(int16_t thread)
{
    platform::SpinFlagGuard guard(m_bSpin);
    if (IsWholePause())
        return true;
    const uint8_t current = m_byState.load(std::memory_order_relaxed);
    if (current >= CS_STOP)
        return false;
    // The state stays at 2 and only the saved pair changes. A request sent while running has saved
    // 0 and -1; a Pause of every thread makes that 1 and -1, so IsWholePause answers true at once,
    // and the pause takes effect as the state when the request is withdrawn.
    if (current == CS_REQUEST) {
        m_shSavedThread.store(thread, std::memory_order_relaxed);
        m_bySavedState.store(CS_PAUSE, std::memory_order_relaxed);
        return true;
    }
    m_shThread.store(thread, std::memory_order_relaxed);
    m_byState.store(CS_PAUSE, std::memory_order_release);
    return true;
}

void TSearchControl::Resume()
{
    platform::SpinFlagGuard guard(m_bSpin);
    const uint8_t current = m_byState.load(std::memory_order_relaxed);
    if (current == CS_REQUEST) {
        // The saved thread is cleared with the saved state, so that the withdrawal restores a run
        // for every thread and not a leftover target.
        if (m_bySavedState.load(std::memory_order_relaxed) == CS_PAUSE) {
            m_shSavedThread.store(kAllThreads, std::memory_order_relaxed);
            m_bySavedState.store(CS_RUN, std::memory_order_relaxed);
        }
    } else if (current < CS_STOP) {
        // The target keeps its last value, which does no harm: ServeMoveLoop does not look at the
        // target in state 0.
        m_byState.store(CS_RUN, std::memory_order_release);
    }
}

void TSearchControl::StopAll()
{
    platform::SpinFlagGuard guard(m_bSpin);
    // Widening a single thread's stop to every thread also keeps WithdrawOwnStop from lowering it
    // later, because the target no longer matches that thread.
    m_shThread.store(kAllThreads, std::memory_order_relaxed);
    m_byState.store(CS_STOP, std::memory_order_release);
}

void TSearchControl::SendRequest(uint16_t level, int16_t thread, uint8_t mode)
{
    platform::SpinFlagGuard guard(m_bSpin);
    const uint8_t current = m_byState.load(std::memory_order_relaxed);
    // A request never replaces a stop: the stop would be lost when the request is served.
    if (current >= CS_STOP)
        return;
    // Over a pending request the saved pair is that of the state before it: saving state 2 would
    // make the withdrawal bring a request back, which the loop would serve again and again.
    if (current != CS_REQUEST) {
        // A request over a pause of thread 4 saves 1 and 4. A second request sent before the first
        // is served leaves that pair alone, so the pause of thread 4 still comes back.
        m_bySavedState.store(current, std::memory_order_relaxed);
        m_shSavedThread.store(m_shThread.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    // Over an unserved request these stores replace its target, level and mode: requests are not
    // queued, and loops see the later one.
    m_shThread.store(thread, std::memory_order_relaxed);
    m_shRequestPly.store(level, std::memory_order_relaxed);
    m_byRequestMode.store(mode, std::memory_order_relaxed);
    // Before the state: a loop that sees the request also sees the mark.
    m_bSteered.store(1, std::memory_order_relaxed);
    m_byState.store(CS_REQUEST, std::memory_order_release);
}

bool TSearchControl::TryRestoreSavedPair()
{
    platform::SpinFlagGuard guard(m_bSpin);
    const uint8_t current = m_byState.load(std::memory_order_relaxed);
    if (current >= CS_STOP)
        return false;
    // Withdrawn already, by another worker that served it: what came after (a Resume, a Pause)
    // stays.
    if (current != CS_REQUEST)
        return true;
    // The saved fields are left as they are: IsWholePause and IsPaused consult them only in state
    // 2, and the next request sent from state 0 or 1 overwrites them.
    m_shThread.store(m_shSavedThread.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_byState.store(m_bySavedState.load(std::memory_order_relaxed), std::memory_order_release);
    return true;
}

void TSearchControl::WithdrawOwnStop(int16_t thread)
{
    platform::SpinFlagGuard guard(m_bSpin);
    // The test against kAllThreads is needed because -1 would otherwise match a stop of every
    // thread and lower it.
    if (m_byState.load(std::memory_order_relaxed) >= CS_STOP && m_shThread.load(std::memory_order_relaxed) == thread &&
        thread != kAllThreads)
        m_byState.store(CS_RUN, std::memory_order_release);
}

namespace {

// The state a reset leaves; `keepWindowStates`: a pass's reset (under the flag).
uint8_t StateAfterReset(const TSearchControl& control, bool keepWindowStates)
{
    if (!keepWindowStates)
        return CS_RUN;
    // Tested before the pause, so a run both stopped and paused enters its next pass stopped.
    if (control.m_bStopRequested.load(std::memory_order_relaxed) != 0)
        return CS_STOP;
    return control.IsWholePause() ? CS_PAUSE : CS_RUN;
}

void Reset(TSearchControl& control, bool keepWindowStates)
{
    platform::SpinFlagGuard guard(control.m_bSpin);
    // Must be worked out before the stores below, since IsWholePause reads the target and saved
    // pair that they clear. For a pass, a pause of thread 3 alone ends as CS_RUN, while a whole
    // pause saved under a request ends as CS_PAUSE and the request is dropped.
    const uint8_t state = StateAfterReset(control, keepWindowStates);
    control.m_shThread.store(kAllThreads, std::memory_order_relaxed);
    control.m_bySavedState.store(CS_RUN, std::memory_order_relaxed);
    control.m_shSavedThread.store(kAllThreads, std::memory_order_relaxed);
    control.m_byState.store(state, std::memory_order_release);
}

}  // namespace

void TSearchControl::ResetForRun() { Reset(*this, false); }

void TSearchControl::ResetForPass() { Reset(*this, true); }

bool TSearchControl::IsWholePause() const
{
    const uint8_t state = State();
    if (state == CS_PAUSE)
        return Thread() == kAllThreads;
    return state == CS_REQUEST && m_bySavedState.load(std::memory_order_relaxed) == CS_PAUSE &&
        m_shSavedThread.load(std::memory_order_relaxed) == kAllThreads;
}

bool TSearchControl::IsPaused() const
{
    const uint8_t state = State();
    return state == CS_PAUSE || (state == CS_REQUEST && m_bySavedState.load(std::memory_order_relaxed) == CS_PAUSE);
}

bool TSearchControl::WaitWhileRunPaused() const
{
    while (!StopRequested() && IsWholePause())
        std::this_thread::sleep_for(kPausePollFfm);
    return StopRequested();
}

TSearchControlState TSearchControl::Snapshot() const
{
    platform::SpinFlagGuard guard(m_bSpin);
    // Read without the flag, the fields could mix two writers' changes, such as a new target with
    // the old state.
    return TSearchControlState{m_byState.load(std::memory_order_relaxed), m_shThread.load(std::memory_order_relaxed),
        m_bySavedState.load(std::memory_order_relaxed), m_shSavedThread.load(std::memory_order_relaxed),
        m_shRequestPly.load(std::memory_order_relaxed), m_byRequestMode.load(std::memory_order_relaxed)};
}

bool TSearchControl::WaitWhileHeld(int16_t thread, const std::atomic<uint8_t>& holdMark) const
{
    for (;;) {
        const uint8_t mark = holdMark.load(std::memory_order_relaxed);
        // A clear mark answers true before any stop is looked at, so only a held worker notices a
        // stop here; a running one meets it at its move loop's check.
        if (mark == 0)
            return true;
        if (mark >= kCancelMark || IsStopFor(thread))
            return false;
        std::this_thread::sleep_for(kHeldWorkerPoll);
    }
}

bool TSearchControl::WaitWhilePaused(int16_t thread, std::chrono::milliseconds poll,
    const std::atomic<uint8_t>* cancelMark) const
{
    // A pause replaced by a stop or a request also ends this loop, and the answer is then true.
    // Callers must therefore look at the state again, as ServeMoveLoop does from its top.
    while (State() == CS_PAUSE && IsFor(thread)) {
        if (cancelMark && cancelMark->load(std::memory_order_relaxed) >= kCancelMark)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

bool TSearchControl::CarryOutRequest(TMove* moves, int count, int& i) const
{
    const uint8_t mode = RequestMode();
    if (mode == RQ_SKIP || i <= 0 || i >= count)
        return false;
    // With moves A B C D and i = 2, B was cut short: the swap gives A C B D, the rotation A C D B.
    // Then i becomes 1, where C now stands, so C is searched next.
    if (mode == RQ_SWAP_WITH_NEXT)
        std::swap(moves[i - 1], moves[i]);
    else
        std::rotate(moves + i - 1, moves + i, moves + count);
    --i;
    return true;
}

bool TSearchControl::WithdrawRequest(int16_t thread, const std::atomic<uint8_t>& holdMark)
{
    while (!TryRestoreSavedPair()) {
        // A stop for another thread is withdrawn by that thread: wait for it.
        if (IsStopFor(thread) || holdMark.load(std::memory_order_relaxed) >= kCancelMark)
            return false;
        // Each try takes and frees the flag anew, which lets the thread whose stop is in the way
        // withdraw it between tries.
        std::this_thread::yield();
    }
    return true;
}

TControlCheck TSearchControl::ServeMoveLoop(const TControlReader& reader, TMove* moves, int count, int& i)
{
    bool reordered = false;
    // Each round reads state, target and mark afresh and either returns or waits and starts over,
    // so whatever follows a pause or a hold is judged by the same tests.
    for (;;) {
        const uint8_t state = State();
        const bool forMe = state != CS_RUN && IsFor(reader.thread);
        // For loops that do not wait while held the mark counts as 0, so a cancel mark does not
        // end them at this point.
        const uint8_t mark = reader.waitWhileHeld ? reader.holdMark->load(std::memory_order_relaxed) : 0;
        if (!forMe && mark == 0)
            return reordered ? TControlCheck::Reordered : TControlCheck::Go;
        if ((forMe && state >= CS_STOP) || mark >= kCancelMark)
            return TControlCheck::Stopped;
        if (forMe && state == CS_PAUSE) {
            // A cancel mark that ends the wait is answered at the top.
            WaitWhilePaused(reader.thread, reader.pausePoll, reader.waitWhileHeld ? reader.holdMark : nullptr);
            continue;
        }
        if (!forMe) {
            // Held (mark 1), with nothing or another thread's state in force.
            std::this_thread::sleep_for(reader.pausePoll);
            continue;
        }
        // A steering request for this thread.
        const uint16_t level = RequestLevel();
        // With a request for level 5, a loop at level 4 answers RequestOneAbove and one at level 3
        // RequestFurtherAbove. The request stays in force meanwhile, so the loops above find it at
        // their own checks.
        if (reader.level < level)
            return level - reader.level == 1 ? TControlCheck::RequestOneAbove : TControlCheck::RequestFurtherAbove;
        // Accumulated over the rounds: if a swap is followed by a skip in the same call, the
        // caller must still hear that the list changed.
        reordered |= CarryOutRequest(moves, count, i);
        // The mark is read here whatever waitWhileHeld says, so a reader needs a valid holdMark in
        // either case.
        if (!WithdrawRequest(reader.thread, *reader.holdMark))
            return TControlCheck::StoppedWhileWithdrawing;
        if (!reader.recheckAfterRequest)
            return reordered ? TControlCheck::Reordered : TControlCheck::Go;
    }
}

bool RaiseOwnStop(TChessProblem& problem, TThreadAnalysisSettings& data)
{
    const int16_t self = data.m_shThreadNumber;
    for (;;) {
        // Comes before each attempt because RaiseOwnStopUnlessPaused accepts a stop already
        // addressed to this thread; without the test, a stop raised by someone else would be
        // recorded as the thread's own.
        if (problem.m_ctl.IsStopFor(self) || data.m_ucStopState.load(std::memory_order_relaxed) >= kCancelMark)
            return false;
        if (problem.m_ctl.RaiseOwnStopUnlessPaused(self)) {
            data.m_bOwnStopRaised = 1;
            return true;
        }
        // The window's pause holds this thread until the Resume; another thread's own stop stands
        // until its worker ends.
        if (problem.m_ctl.State() == CS_PAUSE && problem.m_ctl.IsFor(self))
            problem.m_ctl.WaitWhilePaused(self, kPausePollGeneric, &data.m_ucStopState);
        else
            std::this_thread::yield();
    }
}

bool WaitWhileHeld(const TChessProblem* problem, const TThreadAnalysisSettings& data)
{
    if (problem)
        return problem->m_ctl.WaitWhileHeld(data.m_shThreadNumber, data.m_ucStopState);
    for (uint8_t mark; (mark = data.m_ucStopState.load(std::memory_order_relaxed)) != 0;) {
        if (mark >= kCancelMark)
            return false;
        std::this_thread::sleep_for(kHeldWorkerPoll);
    }
    return true;
}

void WithdrawOwnStop(TChessProblem& problem, TThreadAnalysisSettings& data)
{
    // Without the mark a stop addressed to this thread came from elsewhere and stays in force.
    if (!data.m_bOwnStopRaised)
        return;
    // If a stop of every thread has replaced the own one, this changes nothing; the mark is
    // cleared all the same.
    problem.m_ctl.WithdrawOwnStop(data.m_shThreadNumber);
    data.m_bOwnStopRaised = 0;
}

void StopSolving(TChessProblem& problem, const std::function<void()>& waitStep,
    const std::function<void()>& loadPending)
{
    // Set before StopAll, whose release store of state 3 publishes it: a WaitWhileRunPaused that
    // leaves its loop on seeing that state then also sees the request and answers true.
    problem.m_ctl.m_bStopRequested.store(1, std::memory_order_relaxed);
    problem.m_ctl.StopAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (loadPending && GlobalRegisterManager().CountPendingLoads() > 0)
        loadPending();
    // The idle flag starts at 1, so without a run this ends at once. There is no time limit:
    // `waitStep` is called again and again and must not keep the run from finishing.
    while (problem.m_ctl.m_bIdle.load(std::memory_order_acquire) == 0) {
        if (waitStep)
            waitStep();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void PauseSolving(TChessProblem& problem) { problem.m_ctl.Pause(kAllThreads); }

void PauseOneThread(TChessProblem& problem, int16_t thread) { problem.m_ctl.Pause(thread); }

void ResumeSolving(TChessProblem& problem) { problem.m_ctl.Resume(); }

void SkipCurrentMove(TChessProblem& problem)
{
    // RQ_SKIP changes neither the list nor the index, so the loop that serves it goes on with the
    // move after the interrupted one.
    SendSearchControlRequest(problem, kRequestLevelFirstMove, kAllThreads, RQ_SKIP);
}

void SendSearchControlRequest(TChessProblem& problem, uint16_t level, int16_t thread, uint8_t mode)
{
    // The division rounds down: 5 and 6 half-moves both give level 3, 7 gives 4.
    if (level == kRequestLevelFirstMove)
        level = static_cast<uint16_t>((problem.m_shPlies + 1) / 2);
    problem.m_ctl.SendRequest(level, thread, mode);
}
