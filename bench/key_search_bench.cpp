// FindKeys over the sample direct mates. The node total is the signature: a change that
// leaves the search's verdicts and node order alone keeps it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/epd_tasks.h"
#include "problems/epd.h"
#include "solve/key_search.h"

namespace {

std::vector<TKeySearchPosition> SampleTasks() { return ReadEpdKeyTasks("sample.epd"); }

void BM_FindKeysSample(benchmark::State& state)
{
    const std::vector<TKeySearchPosition> tasks = SampleTasks();
    if (tasks.empty()) {
        state.SkipWithError("no sample problems");
        return;
    }
    uint64_t nodes = 0, keys = 0;
    for (auto _ : state) {
        nodes = keys = 0;
        for (const TKeySearchPosition& task : tasks) {
            const TKeySearchResult result = FindKeys(task, {});
            nodes += result.nodes;
            keys += result.keys.size();
        }
    }
    state.counters["problems"] = static_cast<double>(tasks.size());
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FindKeysSample)->Unit(benchmark::kMillisecond);

}  // namespace
