#pragma once
// Times a question over a fixed table of nodes. The counter per_call is the time of one call,
// averaged over the table.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Runs `ask` once per node per iteration.
template <typename Node, typename Ask>
void TimeOverTable(benchmark::State& state, const std::vector<std::unique_ptr<Node>>& nodes, Ask ask)
{
    for (auto _ : state)
        for (const auto& n : nodes)
            benchmark::DoNotOptimize(ask(*n));
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(nodes.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
