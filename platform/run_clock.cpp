/*
 * Folds overlapping pauses into one span: a user flag and a count of waits say whether any cause
 * holds, the tick is noted when the first begins, and the span is added when the last ends. Each
 * public method takes m_lock, which the Locked helpers expect to be held.
 */
#include "platform/run_clock.h"

namespace platform {

void RunClock::Reset()
{
    std::lock_guard guard(m_lock);
    m_ullCountedMs = 0;
    m_ullPausedSince = 0;
    m_bUserPause = false;
    m_nWaits = 0;
}

void RunClock::Pause(Cause cause)
{
    std::lock_guard guard(m_lock);
    if (cause == Cause::User && m_bUserPause)
        return;
    if (!PausedLocked())
        m_ullPausedSince = TickCount();
    if (cause == Cause::User)
        m_bUserPause = true;
    else
        ++m_nWaits;
}

void RunClock::Resume(Cause cause)
{
    std::lock_guard guard(m_lock);
    if (cause == Cause::User) {
        if (!m_bUserPause)
            return;
        m_bUserPause = false;
    } else {
        if (m_nWaits == 0)
            return;
        --m_nWaits;
    }
    // User pause at 100, wait from 150, user resume at 200, wait over at 300: only the last adds,
    // 200 in all.
    if (!PausedLocked())
        m_ullCountedMs = PausedMsLocked(TickCount());
}

// Only for a pause in force or just ending; later m_ullPausedSince is stale and its span would
// count twice.
uint64_t RunClock::PausedMsLocked(uint64_t now) const
{
    return m_ullCountedMs + (now > m_ullPausedSince ? now - m_ullPausedSince : 0);
}

uint64_t RunClock::PausedMs() const
{
    std::lock_guard guard(m_lock);
    return PausedLocked() ? PausedMsLocked(TickCount()) : m_ullCountedMs;
}

bool RunClock::Paused() const
{
    std::lock_guard guard(m_lock);
    return PausedLocked();
}

uint64_t RunClock::Now() const
{
    std::lock_guard guard(m_lock);
    const uint64_t now = TickCount();
    const uint64_t paused = PausedLocked() ? PausedMsLocked(now) : m_ullCountedMs;
    return now > paused ? now - paused : 0;
}

}  // namespace platform
