#include "platform/clock.h"

#include <chrono>

namespace platform {
namespace {

class SteadyClock : public Clock {
public:
    uint64_t NowMs() const override
    {
        using namespace std::chrono;
        return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

const SteadyClock g_steadyClock;
std::atomic<const Clock*> g_clock{&g_steadyClock};

}  // namespace

const Clock& CurrentClock() { return *g_clock.load(std::memory_order_acquire); }

const Clock* InstallClock(const Clock* clock)
{
    const Clock* previous = g_clock.exchange(clock ? clock : &g_steadyClock, std::memory_order_acq_rel);
    return previous == &g_steadyClock ? nullptr : previous;
}

}  // namespace platform
