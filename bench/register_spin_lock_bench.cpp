// Register lock benchmarks: one lock taken by every benchmark thread, as the search threads take
// a register's locks around each look-up and insert. Shared holds alone, exclusive holds alone,
// and a mix of one exclusive hold per 20 shared ones.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/register_spin_lock.h"

namespace {

TRegisterSpinLock& SharedLock()
{
    static TRegisterSpinLock lock;
    return lock;
}

// One hold with a little work inside, so that holds do not collapse into back-to-back
// atomics the compiler could merge.
template <typename Guard>
inline void Hold(uint64_t& value)
{
    Guard guard(SharedLock());
    ++value;
    benchmark::DoNotOptimize(value);
}

template <typename Guard>
void BM_RegisterLockHolds(benchmark::State& state)
{
    uint64_t value = 0;
    for (auto _ : state)
        Hold<Guard>(value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_RegisterLockHolds, TRegisterReadGuard)
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_RegisterLockHolds, TRegisterWriteGuard)
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime();

// Each thread takes the lock exclusively once per 21 holds; the threads' writes are staggered.
void BM_RegisterLockOneWritePer20Reads(benchmark::State& state)
{
    constexpr uint32_t kPeriod = 21;
    uint64_t value = 0;
    uint32_t k = static_cast<uint32_t>(state.thread_index()) * 5 % kPeriod;
    for (auto _ : state) {
        if (k == 0)
            Hold<TRegisterWriteGuard>(value);
        else
            Hold<TRegisterReadGuard>(value);
        k = k + 1 == kPeriod ? 0 : k + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegisterLockOneWritePer20Reads)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
