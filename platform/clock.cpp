#include "platform/clock.h"

#include <chrono>
#include <ctime>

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

uint64_t SteadyNanoseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

LocalDateTime CurrentLocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return LocalDateTime{0, 0};
    return LocalDateTime{(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday,
        local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec};
}

}  // namespace platform
