#pragma once
// Test helper: the steady clock, which jumps forward when the test says: a pause, or a time
// limit, passes as the program sees it without the test waiting for it. Install it with
// platform::ScopedClock.

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

class JumpingClock : public platform::Clock {
public:
    uint64_t NowMs() const override
    {
        return platform::SteadyNanoseconds() / 1000000 + m_ullJumped.load(std::memory_order_relaxed);
    }
    void Jump(uint64_t ms) { m_ullJumped.fetch_add(ms, std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_ullJumped{0};
};
