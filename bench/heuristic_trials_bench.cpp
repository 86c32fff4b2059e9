// The set-up's trial probe at depths 4, 6 and 10 over a fixed set of positions, with and
// without the trial cache. The counters give the positions the probes searched and, for the
// cached run, the share of requests the cache answered.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/bench_roots.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/heuristic_trials.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "threads/thread_analysis_data.h"

namespace {

// White to move in each, with a task long enough for every depth rule.
constexpr std::array<const char*, 4> kPositions = {
    "7k/8/8/8/8/8/8/1RK5",      // Kc1 Rb1 kh8
    "6k1/5ppp/8/8/8/8/8/R5K1",  // the back rank
    "k7/8/1K6/8/8/8/8/7R",      // Kb6 Rh1 ka8
    "7k/6pp/8/8/8/8/1Q6/K7",    // Ka1 Qb2 kh8 pg7 ph7
};
constexpr uint16_t kTask = 29;
// The sets the set-up tries one after another on each root.
constexpr std::array<uint32_t, 3> kTrialSets = {SH_DONTLETKINGOUTOFBAND, SH_DONTLETKINGOUTOFBAND_TWO,
    SH_DONTLETKINGOUTOFBAND | SH_DONTLETPROMOTEDQUEENMOVE};

void BM_ProbeHeuristicSetForMate(benchmark::State& state)
{
    const auto depth = static_cast<uint8_t>(state.range(0));
    std::array<std::unique_ptr<TRegisterBenchRoot>, kPositions.size()> roots;
    for (size_t i = 0; i < kPositions.size(); ++i)
        roots[i] = std::make_unique<TRegisterBenchRoot>(kPositions[i], kTask, kTask);
    uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (auto& r : roots) {
            const uint64_t before = r->Positions();
            benchmark::DoNotOptimize(ProbeHeuristicSetForMate(*r->root, nullptr, depth));
            nodes += r->Positions() - before;
        }
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_ProbeHeuristicSetForMate)->Arg(4)->Arg(6)->Arg(10)->Unit(benchmark::kMicrosecond);

// Each root's trial sets twice at the chosen depth, the second round from the cache.
void BM_TrialHeuristicSetCached(benchmark::State& state)
{
    std::array<std::unique_ptr<TRegisterBenchRoot>, kPositions.size()> roots;
    for (size_t i = 0; i < kPositions.size(); ++i)
        roots[i] = std::make_unique<TRegisterBenchRoot>(kPositions[i], kTask, kTask);
    uint64_t requests = 0, entries = 0;
    for (auto _ : state) {
        requests = entries = 0;
        for (auto& r : roots) {
            HeuristicTrialCache cache;
            for (int round = 0; round < 2; ++round)
                for (uint32_t set : kTrialSets) {
                    benchmark::DoNotOptimize(TrialHeuristicSet(*r->root, set, &cache, 0));
                    ++requests;
                }
            entries += cache.size();
        }
    }
    // Every request after the first for a (set, key) pair is a hit.
    state.counters["hit rate"] = requests ? static_cast<double>(requests - entries) / static_cast<double>(requests) : 0;
}
BENCHMARK(BM_TrialHeuristicSetCached)->Unit(benchmark::kMicrosecond);

}  // namespace
