// FindKeys over the direct mates of threads.epd with 1, 2, 4 and 8 root threads, in real time.
// Each run reports its wall time, the positions its threads counted, the positions per second
// and, against the one-thread run of the same invocation, the ratio of the one-thread time to
// its own (above 1: faster than one thread). The one-thread run comes first. A second table
// runs the longer tasks of threads_levels.epd with two multithreading levels, and a third
// measures one level launch with 2, 4 and 8 workers on trivial shares.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/epd_tasks.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/epd.h"
#include "solve/key_search.h"
#include "threads/console_output.h"
#include "threads/level_launcher.h"
#include "threads/thread_analysis_data.h"

namespace {

std::vector<TKeySearchPosition> ThreadTasks(const char* file = "threads.epd") { return ReadEpdKeyTasks(file); }

// The wall time of each table's one-thread run, for the ratio of the later ones.
double g_adOneThreadSeconds[2] = {0.0, 0.0};

// state.range(0) threads per level, state.range(1) multithreading levels.
void BM_FindKeysThreads(benchmark::State& state)
{
    const uint8_t levels = static_cast<uint8_t>(state.range(1));
    const std::vector<TKeySearchPosition> tasks = ThreadTasks(levels > 1 ? "threads_levels.epd" : "threads.epd");
    if (tasks.empty()) {
        state.SkipWithError("no problems in the thread problem file");
        return;
    }
    const TConsoleWriter previous = SetConsoleWriter(&DiscardConsoleText);
    TKeySearchLimits limits;
    limits.threads = static_cast<uint8_t>(state.range(0));
    limits.levels = levels;
    uint64_t nodes = 0, keys = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        nodes = keys = 0;
        const uint64_t start = platform::SteadyNanoseconds();
        for (const TKeySearchPosition& task : tasks) {
            const TKeySearchResult result = FindKeys(task, limits);
            nodes += result.nodes;
            keys += result.keys.size();
        }
        seconds = platform::SecondsSince(start);
    }
    SetConsoleWriter(previous);
    double& oneThread = g_adOneThreadSeconds[levels > 1 ? 1 : 0];
    if (limits.threads == 1)
        oneThread = seconds;
    state.counters["threads"] = static_cast<double>(limits.threads);
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["wall_ms"] = seconds * 1000.0;
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes/s"] = seconds > 0.0 ? static_cast<double>(nodes) / seconds : 0.0;
    state.counters["vs_1_thread"] = oneThread > 0.0 && seconds > 0.0 ? oneThread / seconds : 0.0;
}
BENCHMARK(BM_FindKeysThreads)
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Args({4, 2})
    ->Args({8, 2})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A worker that searches nothing.
int8_t NoSearch(SearchThreadSlot& /*slot*/) { return 0; }
uint32_t NoSearchProc(SearchThreadSlot* slot) { return RunLevelWorker(*slot, &NoSearch); }

// One launch with state.range(0) workers of one move each: threads, clones and the merge.
void BM_LevelLaunch(benchmark::State& state)
{
    TChessProblem problem;
    TOwnedChessboard owner;
    TThreadAnalysisData& data = *owner->analysisData;
    owner->problem = &problem;
    owner->parent = nullptr;
    owner->taskHalfMoves = owner->halfMovesLeft = 21;
    const auto workers = static_cast<uint8_t>(state.range(0));
    data.m_ucThreadsPerLevel = workers;
    TChessboard& node = data.m_pNodeStack[20];
    node = *owner;
    node.halfMovesLeft = 19;
    node.parent = owner.get();
    std::vector<TMove> moves;
    for (uint8_t i = 0; i < workers; ++i)
        moves.push_back(MakeMove(static_cast<Square>(i), static_cast<Square>(63 - i)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LaunchLevel<SearchThreadSlot>(node, workers, moves.data(), {}, &NoSearchProc));
    state.counters["workers"] = workers;
}
BENCHMARK(BM_LevelLaunch)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
