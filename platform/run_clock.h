#pragma once
// RunClock: the clock of one run, which stands still while the run is paused. A run is paused by
// the user's Pause of the whole run and while it waits for what is not its own work (the user's
// answer to the heuristics dialog or the thread-count question, the tablebase's answer about its
// root); these may overlap, and the clock goes on when the last one ends. Every time rule of a run reads it: the time it reports, its time limit, the pass times
// of the heuristics' relaxation. The window's thread pauses and resumes it while the run's
// threads read it, so its fields change under a lock.

#include <cstdint>
#include <mutex>

#include "platform/clock.h"

namespace platform {

class RunClock {
public:
    enum class Cause : uint8_t { User, Wait };

    RunClock() = default;
    RunClock(const RunClock&) = delete;
    RunClock& operator=(const RunClock&) = delete;

    // A new run: nothing paused, nothing counted.
    void Reset();
    // The user's Pause of the whole run begins (once: a second Pause changes nothing), or a wait
    // begins.
    void Pause(Cause cause);
    // The user's pause ends (a Resume, a Stop, a Yes to leaving; nothing without one), or a wait
    // ends.
    void Resume(Cause cause);
    // The time the run has been paused so far, a pause in force included.
    uint64_t PausedMs() const;
    bool Paused() const;
    // The run's time: the tick less the paused time. It stands still while paused and never goes
    // back: the tick is read under the lock that orders the pauses.
    uint64_t Now() const;

    // A wait of the run, for the life of the object; without a clock nothing.
    class Wait {
    public:
        explicit Wait(RunClock* clock) : m_pClock(clock)
        {
            if (m_pClock)
                m_pClock->Pause(Cause::Wait);
        }
        ~Wait()
        {
            if (m_pClock)
                m_pClock->Resume(Cause::Wait);
        }
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        RunClock* m_pClock;
    };

private:
    bool PausedLocked() const { return m_bUserPause || m_nWaits > 0; }
    uint64_t PausedMsLocked(uint64_t now) const;

    mutable std::mutex m_lock;
    uint64_t m_ullCountedMs = 0;    // the pauses ended
    uint64_t m_ullPausedSince = 0;  // while paused: when the pause in force began
    bool m_bUserPause = false;
    uint32_t m_nWaits = 0;
};

// The time since a start on a run's clock.
class RunStopwatch {
public:
    explicit RunStopwatch(const RunClock& clock) : m_rClock(clock), m_ullStart(clock.Now()) {}
    void Restart() { m_ullStart = m_rClock.Now(); }
    // The start on the run's clock.
    uint64_t Start() const { return m_ullStart; }
    uint64_t ElapsedMs() const
    {
        const uint64_t now = m_rClock.Now();
        return now > m_ullStart ? now - m_ullStart : 0;
    }

private:
    const RunClock& m_rClock;
    uint64_t m_ullStart;
};

}  // namespace platform
