// FindKeys over the verdict problems with the per-reply move verdict on and off. Each line
// reports the keys, the positions counted, the temporary registers' entries summed over the
// problems and the milliseconds of one pass over the file; every
// change to the verdict reruns it and quotes both lines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/epd_tasks.h"
#include "heuristics/heuristic_flags.h"
#include "platform/clock.h"
#include "problems/epd.h"
#include "solve/key_search.h"
#include "threads/console_output.h"

namespace {

std::vector<TKeySearchPosition> VerdictTasks() { return ReadEpdKeyTasks("verdict.epd"); }

void BM_FindKeysVerdict(benchmark::State& state, bool verdict, uint32_t heuristics = 0)
{
    const std::vector<TKeySearchPosition> tasks = VerdictTasks();
    if (tasks.empty()) {
        state.SkipWithError("no verdict problems");
        return;
    }
    TKeySearchLimits limits;
    limits.moveVerdicts = verdict;
    limits.heuristics = heuristics;
    // The solve's console lines would bury the report.
    const TConsoleWriter previous = SetConsoleWriter(&DiscardConsoleText);
    uint64_t nodes = 0, keys = 0, ms = 0;
    int64_t elements = 0;
    for (auto _ : state) {
        nodes = keys = 0;
        elements = 0;
        const uint64_t start = platform::TickCount();
        for (const TKeySearchPosition& task : tasks) {
            const TKeySearchResult result = FindKeys(task, limits);
            nodes += result.nodes;
            keys += result.keys.size();
            elements += result.registerElements;
        }
        ms = platform::TickCount() - start;
    }
    SetConsoleWriter(previous);
    state.counters["problems"] = static_cast<double>(tasks.size());
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["ms"] = static_cast<double>(ms);
    state.counters["register"] = static_cast<double>(elements);
}
BENCHMARK_CAPTURE(BM_FindKeysVerdict, on, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysVerdict, off, false)->Unit(benchmark::kMillisecond);
// The root's blocked figures listed, as the heuristic set-up lists them.
BENCHMARK_CAPTURE(BM_FindKeysVerdict, figure_unblock_on, true, SH_DONTLETFIGUREUNBLOCK)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysVerdict, figure_unblock_off, false, SH_DONTLETFIGUREUNBLOCK)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysVerdict, kings_near_on, true, SH_AREKINGSNEAR | SH_KEEPKINGNEARCORNER)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysVerdict, kings_near_off, false, SH_AREKINGSNEAR | SH_KEEPKINGNEARCORNER)
    ->Unit(benchmark::kMillisecond);

}  // namespace
