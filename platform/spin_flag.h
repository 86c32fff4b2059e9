#pragma once
// One-byte spin flags: taken by exchanging 1 in until 0 comes back, released by storing 0.
// A holder keeps the flag only for a few stores, so a contender spins; after a run of failed
// tries it yields, so a preempted holder gets the processor back.

#include <atomic>
#include <cstdint>
#include <thread>

namespace platform {

constexpr int kSpinsBeforeYield = 64;

inline void AcquireSpinFlag(std::atomic<uint8_t>& flag)
{
    int spins = 0;
    while (flag.exchange(1, std::memory_order_acquire) != 0) {
        if (++spins >= kSpinsBeforeYield) {
            std::this_thread::yield();
            spins = 0;
        }
    }
}

inline void ReleaseSpinFlag(std::atomic<uint8_t>& flag) { flag.store(0, std::memory_order_release); }

// Holds a spin flag for the life of a scope.
class SpinFlagGuard {
public:
    explicit SpinFlagGuard(std::atomic<uint8_t>& flag) : m_rFlag(flag) { AcquireSpinFlag(m_rFlag); }
    ~SpinFlagGuard() { ReleaseSpinFlag(m_rFlag); }
    SpinFlagGuard(const SpinFlagGuard&) = delete;
    SpinFlagGuard& operator=(const SpinFlagGuard&) = delete;

private:
    std::atomic<uint8_t>& m_rFlag;
};

}  // namespace platform
