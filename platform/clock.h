#pragma once
// Millisecond tick clock. Every time-based rule reads it through here, so tests can install
// a fake clock and get results that do not depend on machine speed.

#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary fixed start; never wraps.
    virtual uint64_t NowMs() const = 0;
};

// The clock in force (the steady clock unless a test installed another).
const Clock& CurrentClock();
// Installs `clock` (null: back to the steady clock); returns the previous one.
const Clock* InstallClock(const Clock* clock);
inline uint64_t TickCount() { return CurrentClock().NowMs(); }

// The steady clock itself in nanoseconds, whichever clock is installed: for how long a piece of
// work took and for deadlines that must pass in real time.
uint64_t SteadyNanoseconds();
// Seconds of the steady clock since `startNs`, a value of SteadyNanoseconds.
inline double SecondsSince(uint64_t startNs) { return static_cast<double>(SteadyNanoseconds() - startNs) * 1e-9; }

// The local date as year × 10000 + month × 100 + day and the local time as
// hour × 10000 + minute × 100 + second, both read at one moment.
struct LocalDateTime {
    int32_t date;
    int32_t time;
};
LocalDateTime CurrentLocalDateTime();

// A clock a test moves by hand.
class FakeClock : public Clock {
public:
    explicit FakeClock(uint64_t start = 0) : m_ullNow(start) {}
    uint64_t NowMs() const override { return m_ullNow.load(std::memory_order_relaxed); }
    void Advance(uint64_t ms) { m_ullNow.fetch_add(ms, std::memory_order_relaxed); }
    void Set(uint64_t ms) { m_ullNow.store(ms, std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_ullNow;
};

// Installs a clock for the life of a scope.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock) : m_pPrevious(InstallClock(&clock)) {}
    ~ScopedClock() { InstallClock(m_pPrevious); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* m_pPrevious;
};

}  // namespace platform
