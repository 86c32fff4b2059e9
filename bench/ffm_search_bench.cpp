// An FfmSearch node entry that ends before its candidates: in the short task (three half-moves
// left, a mate in two), in a register hit (seven left, a stored mate within five) and in the
// depth-9 quicker-mate probe (nine left, task of nine so that the register stays out). Time per
// node; `nodes` counts the node entries.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "board/chessboard.h"
#include "ffm/ffm_search.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "threads/thread_analysis_data.h"

#include "bench_roots.h"

namespace {

constexpr const char* kMateInTwo = "7k/8/5K2/8/8/8/8/1R6";  // Kf6 Rb1 kh8

void RunEntry(benchmark::State& state, TRegisterBenchRoot& root)
{
    TChessboard& node = *root.root;
    const uint64_t before = node.analysisData->m_ullFfmNodeCount;
    for (auto _ : state)
        benchmark::DoNotOptimize(FfmSearch<0, 1, 0, 1, 0, 9>(node, kFfmWorkerBudget));
    state.counters["nodes"] = static_cast<double>(node.analysisData->m_ullFfmNodeCount - before);
}

void BM_FfmSearchShortTask(benchmark::State& state)
{
    TRegisterBenchRoot root(kMateInTwo, 9, 3);
    RunEntry(state, root);
}
BENCHMARK(BM_FfmSearchShortTask);

void BM_FfmSearchRegisterHit(benchmark::State& state)
{
    TRegisterBenchRoot root(kMateInTwo, 11, 7);
    root.problem->m_regTemporary.Insert(5, root.root->squares, true);
    RunEntry(state, root);
}
BENCHMARK(BM_FfmSearchRegisterHit);

void BM_FfmSearchDepth9Probe(benchmark::State& state)
{
    TRegisterBenchRoot root(kMateInTwo, 9, 9);
    RunEntry(state, root);
}
BENCHMARK(BM_FfmSearchDepth9Probe);

}  // namespace
