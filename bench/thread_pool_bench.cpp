// The start and wait of a short body on a pooled thread, as a scheduler level starts one per
// move: one starter or eight at once, every body at the normal priority or every other one two
// steps lower (nice 10), with the stack of a slot thread. Each iteration starts one body and
// waits for its end.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/thread.h"

namespace {

// The stack of a slot thread of a short task: at least 1 MiB.
constexpr size_t kSlotStackBytes = size_t{1} << 20;

// The few microseconds of work of a short body.
void ShortBody()
{
    uint64_t sum = 0;
    for (uint64_t i = 0; i < 256; ++i) {
        sum += i * i;
        benchmark::DoNotOptimize(sum);
    }
}

// state.range(0): 0 every body at the normal priority, 1 every other one two steps lower.
void BM_PooledStartAndWait(benchmark::State& state)
{
    const bool alternate = state.range(0) != 0;
    uint64_t bodies = 0, refused = 0;
    for (auto _ : state) {
        const int priority = alternate && (bodies & 1) != 0 ? platform::kPriorityLowest : platform::kPriorityNormal;
        auto thread = platform::Thread::Start(ShortBody, kSlotStackBytes, priority);
        ++bodies;
        if (!thread) {
            ++refused;
            continue;
        }
        platform::WaitForThread(*thread, platform::kWaitForever);
    }
    state.counters["refused"] = static_cast<double>(refused);
    state.SetItemsProcessed(static_cast<int64_t>(bodies));
}
BENCHMARK(BM_PooledStartAndWait)->ArgName("alternate")->Arg(0)->Arg(1)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
