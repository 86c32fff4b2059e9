// FindKeys over the direct mates of threads.epd with 1, 2, 4 and 8 root threads, in real time.
// Each run reports its wall time, the positions its threads counted, the positions per second
// and, against the one-thread run of the same invocation, the ratio of the one-thread time to
// its own (above 1: faster than one thread). The one-thread run comes first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "problems/epd.h"
#include "solve/key_search.h"
#include "threads/console_output.h"

namespace {

std::vector<TKeySearchPosition> ThreadTasks()
{
    std::vector<TKeySearchPosition> tasks;
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/threads.epd");
    for (std::string line; std::getline(in, line);) {
        if (IsEpdSkipLine(line))
            continue;
        const TEpdProblem epd = ParseEpdLine(line);
        TKeySearchPosition task;
        std::copy(std::begin(epd.squares), std::end(epd.squares), task.squares);
        std::copy(std::begin(epd.castling), std::end(epd.castling), task.castling);
        task.enPassant = epd.enPassant;
        task.mateMoves = epd.mateMoves;
        tasks.push_back(task);
    }
    return tasks;
}

// The wall time of the one-thread run, for the ratio of the later ones.
double g_dOneThreadSeconds = 0.0;

void BM_FindKeysThreads(benchmark::State& state)
{
    const std::vector<TKeySearchPosition> tasks = ThreadTasks();
    if (tasks.empty()) {
        state.SkipWithError("no problems in threads.epd");
        return;
    }
    const TConsoleWriter previous = SetConsoleWriter(&DiscardConsoleText);
    TKeySearchLimits limits;
    limits.threads = static_cast<uint8_t>(state.range(0));
    uint64_t nodes = 0, keys = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        nodes = keys = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const TKeySearchPosition& task : tasks) {
            const TKeySearchResult result = FindKeys(task, limits);
            nodes += result.nodes;
            keys += result.keys.size();
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    SetConsoleWriter(previous);
    if (limits.threads == 1)
        g_dOneThreadSeconds = seconds;
    state.counters["threads"] = static_cast<double>(limits.threads);
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["wall_ms"] = seconds * 1000.0;
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes/s"] = seconds > 0.0 ? static_cast<double>(nodes) / seconds : 0.0;
    state.counters["vs_1_thread"] = g_dOneThreadSeconds > 0.0 && seconds > 0.0 ? g_dOneThreadSeconds / seconds : 0.0;
}
BENCHMARK(BM_FindKeysThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
