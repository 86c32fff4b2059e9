// The thread-level White analysis (no register look-ups on entry) on three fixed positions, each
// on a cleared register; "positions" is what one run counts.

#include <benchmark/benchmark.h>

#include "bench/bench_roots.h"
#include "search/thread_level_analysis.h"

namespace {

struct TThreadLevelCase {
    const char* placement;
    uint16_t halfMoves;
};

// A queen mate in two, a back-rank mate, and the same rook against a king with luft: no mate in
// three.
const TThreadLevelCase kThreadLevelCases[] = {
    {"7k/8/5K2/8/8/8/8/3Q4", 3},
    {"6k1/5ppp/8/8/8/8/8/R5K1", 5},
    {"6k1/5pp1/7p/8/8/8/8/R5K1", 5},
};

constexpr uint16_t kTask = 13;

void BM_ThreadLevelWhiteAnalysis(benchmark::State& state)
{
    const TThreadLevelCase& c = kThreadLevelCases[state.range(0)];
    TRegisterBenchRoot b(c.placement, kTask, c.halfMoves);
    int8_t answer = 0;
    uint64_t positions = 0;
    for (auto _ : state) {
        b.ClearRegister();
        const uint64_t before = b.Positions();
        answer = ThreadLevelWhiteAnalysis(*b.root, true);
        positions = b.Positions() - before;
        benchmark::DoNotOptimize(answer);
    }
    state.counters["answer"] = answer;
    state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(BM_ThreadLevelWhiteAnalysis)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
