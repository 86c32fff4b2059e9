// The entry-level FfmSearch nodes <2,0,0,1,0,9>, <3,0,0,1,0,9> and <7,0,0,1,0,11> searched to the
// end on the direct mates of bench/ffm_node_problems.h: with the task's own budget (the move loops
// decide) and with budget 0x7FFE (the probes may). Time per search of a fresh root; `nodes` counts
// the node entries, `mate` the answer.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/ffm_node_problems.h"

namespace {

static_assert(kFfmEntryNode<2, 0> == &FfmSearch<2, 0, 0, 1, 0, 9>);
static_assert(kFfmEntryNode<3, 0> == &FfmSearch<3, 0, 0, 1, 0, 9>);
static_assert(kFfmEntryNode<7, 0> == &FfmSearch<7, 0, 0, 1, 0, 11>);

// Arguments: the problem's index, and 1 for the budget 0x7FFE (0: the task's own length).
template <uint8_t Type>
void BM_FfmEntryNode(benchmark::State& state)
{
    const TFfmNodeProblem& p = kFfmNodeProblems[static_cast<size_t>(state.range(0))];
    const uint16_t budget = state.range(1) != 0 ? kFfmNodeBudget : 0;
    TFfmNodeRun run{};
    for (auto _ : state)
        run = RunFfmEntryNode(p, Type, 0, budget);
    state.SetLabel(p.id);
    state.counters["nodes"] = static_cast<double>(run.nodes);
    state.counters["mate"] = run.result;
}

void Problems(benchmark::internal::Benchmark* b)
{
    for (int64_t i = 0; i < static_cast<int64_t>(kFfmNodeProblems.size()); ++i)
        for (const int64_t unlimited : {0, 1})
            b->Args({i, unlimited});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_FfmEntryNode, 2)->Apply(Problems);
BENCHMARK_TEMPLATE(BM_FfmEntryNode, 3)->Apply(Problems);
BENCHMARK_TEMPLATE(BM_FfmEntryNode, 7)->Apply(Problems);

}  // namespace
