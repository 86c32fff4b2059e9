// PrepareRootCandidate over every legal first move of three long tasks, where the candidates
// without check get the nine-half-move probe per Black reply, and the whole root pre-analysis on
// the same tasks. The temporary register is emptied before every run. Counters: the positions
// searched per run and per call. Then the sea-snake region set-up of the pre-analysis on a fixed
// snake position, with and without the classified lists, on an emptied region cache (counter: the
// squares the table opens).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "bench/bench_roots.h"
#include "heuristics/ordering/candidate_evaluation.h"
#include "heuristics/ordering/king_region_cache.h"
#include "solve/root_preanalysis.h"
#include "threads/thread_analysis_data.h"

namespace {

struct TLongTask {
    const char* placement;  // White to move at the search root
    uint16_t task;
};

constexpr std::array<TLongTask, 3> kLongTasks = {{
    {"7k/8/5K2/8/8/8/6Q1/8", 21},  // Kf6 Qg2 kh8
    {"8/8/8/8/8/6K1/5R2/7k", 23},  // Kg3 Rf2 kh1
    {"7k/5K2/8/8/8/8/8/6R1", 25},  // Kf7 Rg1 kh8
}};

struct TLongTaskRoot {
    explicit TLongTaskRoot(const TLongTask& t)
    {
        SetUpBenchRoot(*root, *problem, t.placement, t.task, t.task);
        problem->m_regTemporary.SetHashTableSize(1u << 16, false);
        problem->m_regTemporary.SetCapacity(1u << 20);
        count = ListLegalWhiteMoves(*root, moves.data());
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
    std::array<TMove, kMaxMoves> moves{};
    uint8_t count = 0;
};

using TLongTaskRoots = std::array<std::unique_ptr<TLongTaskRoot>, kLongTasks.size()>;

TLongTaskRoots MakeLongTaskRoots()
{
    TLongTaskRoots roots;
    for (size_t i = 0; i < kLongTasks.size(); ++i)
        roots[i] = std::make_unique<TLongTaskRoot>(kLongTasks[i]);
    return roots;
}

// Empties the temporary registers outside the timing.
void EmptyRegisters(benchmark::State& state, TLongTaskRoots& roots)
{
    state.PauseTiming();
    for (auto& r : roots) {
        r->problem->m_regTemporary.Clear(1, true);
        r->problem->m_regTemporary.Clear(-1, true);
    }
    state.ResumeTiming();
}

void BM_PrepareRootCandidate(benchmark::State& state)
{
    TLongTaskRoots roots = MakeLongTaskRoots();
    uint64_t calls = 0, nodes = 0;
    for (auto _ : state) {
        EmptyRegisters(state, roots);
        calls = nodes = 0;
        for (auto& r : roots)
            for (int i = 0; i < r->count; ++i) {
                CandidateRecord record;
                record.m_Move = r->moves[static_cast<size_t>(i)];
                const uint64_t before = r->problem->m_ullPositionCount.load(std::memory_order_relaxed);
                benchmark::DoNotOptimize(PrepareRootCandidate(*r->root, record, false));
                nodes += r->problem->m_ullPositionCount.load(std::memory_order_relaxed) - before;
                ++calls;
            }
    }
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes/call"] = calls ? static_cast<double>(nodes) / static_cast<double>(calls) : 0.0;
}
BENCHMARK(BM_PrepareRootCandidate)->Unit(benchmark::kMillisecond);

// The whole root pre-analysis on the same tasks, each on a fresh copy of its first moves.
void BM_PreAnalyseRootMoves(benchmark::State& state)
{
    TLongTaskRoots roots = MakeLongTaskRoots();
    uint64_t nodes = 0, kept = 0;
    for (auto _ : state) {
        EmptyRegisters(state, roots);
        nodes = kept = 0;
        for (auto& r : roots) {
            std::array<TMove, kMaxMoves> moves = r->moves;
            uint8_t solutions = 0;
            const uint64_t before = r->problem->m_ullPositionCount.load(std::memory_order_relaxed);
            kept += PreAnalyseRootMoves(*r->root, r->count, moves.data(), solutions);
            nodes += r->problem->m_ullPositionCount.load(std::memory_order_relaxed) - before;
        }
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["moves"] = static_cast<double>(kept);
}
BENCHMARK(BM_PreAnalyseRootMoves)->Unit(benchmark::kMillisecond);

// Black's pawns are locked by White's; the bishop on d5 shuttles to c6; the king aims at e3.
constexpr const char* kSnakePlacement = "7k/p5p1/Pp3pPp/1P1b1P1P/8/8/8/1K6";
constexpr Square kSnakeS1 = 35, kSnakeS2 = 42, kSnakeS3 = 20;  // d5, c6, e3

void BM_PrepareSeaSnakeRegion(benchmark::State& state)
{
    TRegisterBenchRoot r(kSnakePlacement, 21, 21);
    TThreadAnalysisData& data = *r.root->analysisData;
    const uint8_t snake[4] = {kSnakeS1, kSnakeS2, kSnakeS3, kNoSquare};
    std::copy(snake, snake + 4, data.m_aucSeaSnakeSquares);
    data.m_ucSeaSnakeExtra = r.root->squares[kSnakeS1];
    data.m_bSeaSnakeNoPendulumList = static_cast<uint8_t>(state.range(0));
    uint64_t open = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RegionCacheOf(r.problem.get())->Clear();
        r.ClearRegister();
        state.ResumeTiming();
        PrepareSeaSnakeRegion(*r.root);
    }
    const auto entry = RegionCacheOf(r.problem.get())->Find(*r.root, kSnakeS1, kSnakeS2);
    for (int s = 0; entry && s < 64; ++s)
        open += entry->tables.region[s] == kRegionOpen;
    state.counters["open"] = static_cast<double>(open);
}
BENCHMARK(BM_PrepareSeaSnakeRegion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
