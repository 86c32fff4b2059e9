#include "search/search_control.h"

#include <chrono>
#include <thread>

#include "platform/spin_flag.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

bool TSearchControl::SetState(uint8_t state, int16_t thread)
{
    platform::SpinFlagGuard guard(m_bSpin);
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
    if (current == state && thread != kAllThreads && thread != m_shThread.load(std::memory_order_relaxed))
        return false;
    m_shThread.store(thread, std::memory_order_relaxed);
    m_byState.store(state, std::memory_order_release);
    return true;
}

void TSearchControl::StopAll()
{
    platform::SpinFlagGuard guard(m_bSpin);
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
        m_bySavedState.store(current, std::memory_order_relaxed);
        m_shSavedThread.store(m_shThread.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    m_shThread.store(thread, std::memory_order_relaxed);
    m_shRequestPly.store(level, std::memory_order_relaxed);
    m_byRequestMode.store(mode, std::memory_order_relaxed);
    m_byState.store(CS_REQUEST, std::memory_order_release);
}

bool TSearchControl::TryRestoreSavedPair()
{
    platform::SpinFlagGuard guard(m_bSpin);
    if (m_byState.load(std::memory_order_relaxed) >= CS_STOP)
        return false;
    m_shThread.store(m_shSavedThread.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_byState.store(m_bySavedState.load(std::memory_order_relaxed), std::memory_order_release);
    return true;
}

void TSearchControl::WithdrawOwnStop(int16_t thread)
{
    platform::SpinFlagGuard guard(m_bSpin);
    if (m_byState.load(std::memory_order_relaxed) >= CS_STOP && m_shThread.load(std::memory_order_relaxed) == thread
        && thread != kAllThreads)
        m_byState.store(CS_RUN, std::memory_order_release);
}

void TSearchControl::ResetForRun()
{
    platform::SpinFlagGuard guard(m_bSpin);
    m_shThread.store(kAllThreads, std::memory_order_relaxed);
    m_bySavedState.store(CS_RUN, std::memory_order_relaxed);
    m_shSavedThread.store(kAllThreads, std::memory_order_relaxed);
    m_byState.store(CS_RUN, std::memory_order_release);
}

TSearchControlState TSearchControl::Snapshot() const
{
    platform::SpinFlagGuard guard(m_bSpin);
    return TSearchControlState{m_byState.load(std::memory_order_relaxed), m_shThread.load(std::memory_order_relaxed),
        m_bySavedState.load(std::memory_order_relaxed), m_shSavedThread.load(std::memory_order_relaxed),
        m_shRequestPly.load(std::memory_order_relaxed), m_byRequestMode.load(std::memory_order_relaxed)};
}

bool RaiseOwnStop(TChessProblem& problem, TThreadAnalysisSettings& data)
{
    const int16_t self = data.m_shThreadNumber;
    for (;;) {
        if (problem.m_ctl.IsStopFor(self) || data.m_ucStopState.load(std::memory_order_relaxed) >= kCancelMark)
            return false;
        if (problem.RaiseControlState(CS_STOP, self)) {
            data.m_bOwnStopRaised = 1;
            return true;
        }
        // Another thread's own stop stands until its worker ends.
        std::this_thread::yield();
    }
}

void WithdrawOwnStop(TChessProblem& problem, TThreadAnalysisSettings& data)
{
    if (!data.m_bOwnStopRaised)
        return;
    problem.m_ctl.WithdrawOwnStop(data.m_shThreadNumber);
    data.m_bOwnStopRaised = 0;
}

void StopSolving(TChessProblem& problem, const std::function<void()>& waitStep)
{
    problem.m_ctl.m_bStopRequested.store(1, std::memory_order_relaxed);
    problem.m_ctl.StopAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    while (problem.m_ctl.m_bIdle.load(std::memory_order_acquire) == 0) {
        if (waitStep)
            waitStep();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void PauseSolving(TChessProblem& problem) { problem.SetControlState(CS_PAUSE, kAllThreads); }

void PauseOneThread(TChessProblem& problem, int16_t thread) { problem.SetControlState(CS_PAUSE, thread); }

void ResumeSolving(TChessProblem& problem)
{
    TSearchControl& ctl = problem.m_ctl;
    platform::SpinFlagGuard guard(ctl.m_bSpin);
    if (ctl.m_byState.load(std::memory_order_relaxed) < CS_STOP)
        ctl.m_byState.store(CS_RUN, std::memory_order_release);
}

void SkipCurrentMove(TChessProblem& problem)
{
    SendSearchControlRequest(problem, kRequestLevelFirstMove, kAllThreads, RQ_SKIP);
}

void SendSearchControlRequest(TChessProblem& problem, uint16_t level, int16_t thread, uint8_t mode)
{
    if (level == kRequestLevelFirstMove)
        level = static_cast<uint16_t>((problem.m_shPlies + 1) / 2);
    problem.m_ctl.SendRequest(level, thread, mode);
}
