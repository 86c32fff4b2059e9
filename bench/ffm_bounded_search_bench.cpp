// FfmSearchForMoveLimit, the bounded FindForcedMate node, over a fixed table of small endings,
// White to move, with budgets 3, 5, 7 and 9. The node's half-moves left are 2b - 1, at most 9,
// so budgets 7 and 9 search the same depth and differ only in the registered lengths. The
// temporary register is emptied before every run. Counters: `nodes`, the FindForcedMate node
// entries per run; `mates`, the positions answered 1; `allocations`, heap allocations per run
// (only the register's stores allocate).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "bench/allocation_count.h"
#include "bench/bench_roots.h"
#include "ffm/ffm_forcing_moves.h"
#include "search/probes/mate_in_n_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kTask = 11;
constexpr uint16_t kMostHalfMoves = 9;

// White to move, Black not in check.
constexpr std::array<const char*, 20> kPlacements = {{
    "7k/8/5K2/8/8/8/8/1R6",
    "6k1/5ppp/8/8/8/8/8/R5K1",
    "6k1/8/4K3/8/8/8/8/R7",
    "k7/8/2K5/8/8/8/8/7Q",
    "7k/8/6K1/8/8/8/8/Q7",
    "4k3/8/4K3/8/8/8/8/7R",
    "3k4/8/3K4/8/8/8/8/R7",
    "k7/8/8/1K6/8/8/8/7Q",
    "7k/8/8/6K1/8/8/8/1R6",
    "5k2/8/8/5K2/8/8/8/R7",
    "k7/p7/8/1K6/8/8/8/7R",
    "6k1/6pp/8/8/8/8/6PP/3R2K1",
    "8/8/8/4k3/8/8/8/4K2Q",
    "8/8/8/3k4/8/8/2Q5/3K4",
    "7k/8/8/8/8/8/8/KRR5",
    "4k3/8/8/8/8/8/8/R3K2R",
    "4k3/8/8/8/8/8/4P3/4K2R",
    "2k5/8/1K6/8/8/8/8/3R4",
    "7k/7p/5K2/8/8/8/8/6R1",
    "k7/8/8/8/8/8/5B2/K2R4",
}};

void BM_FfmSearchForMoveLimit(benchmark::State& state)
{
    const auto budget = static_cast<uint16_t>(state.range(0));
    const auto halfMoves = std::min<uint16_t>(static_cast<uint16_t>(2 * budget - 1), kMostHalfMoves);
    std::array<std::unique_ptr<TRegisterBenchRoot>, kPlacements.size()> roots;
    for (size_t i = 0; i < kPlacements.size(); ++i)
        roots[i] = std::make_unique<TRegisterBenchRoot>(kPlacements[i], kTask, halfMoves);
    uint64_t nodes = 0, mates = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& r : roots) {
            r->ClearRegister();
            r->root->analysisData->m_ullFfmNodeCount = 0;
        }
        state.ResumeTiming();
        nodes = mates = 0;
        const uint64_t heap = HeapAllocationCount();
        for (auto& r : roots) {
            mates += static_cast<uint64_t>(FfmSearchForMoveLimit(*r->root, budget));
            nodes += r->root->analysisData->m_ullFfmNodeCount;
        }
        allocations = HeapAllocationCount() - heap;
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["mates"] = static_cast<double>(mates);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_FfmSearchForMoveLimit)->Arg(3)->Arg(5)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

// White to move with pawns on the sixth and seventh ranks and no black queen left.
constexpr std::array<const char*, 3> kForcingPlacements = {{
    "3r3k/1P6/6K1/8/8/8/8/8",
    "6k1/2P2p1p/4P1p1/8/8/8/5PPP/6K1",
    "r5k1/1P3ppp/2P5/8/8/8/5PPP/6K1",
}};

void BM_GenerateFfmForcingMoves5(benchmark::State& state)
{
    std::array<std::unique_ptr<TRegisterBenchRoot>, kForcingPlacements.size()> roots;
    for (size_t i = 0; i < kForcingPlacements.size(); ++i)
        roots[i] = std::make_unique<TRegisterBenchRoot>(kForcingPlacements[i], kTask, 9);
    uint64_t listed = 0;
    TMove list[kMaxMoves];
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& r : roots)
            r->ClearRegister();
        state.ResumeTiming();
        listed = 0;
        for (auto& r : roots)
            listed += GenerateFfmForcingMoves5(*r->root, 0, list);
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_GenerateFfmForcingMoves5)->Unit(benchmark::kMicrosecond);

}  // namespace
