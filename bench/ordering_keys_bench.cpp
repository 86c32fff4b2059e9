// FindKeys over the ordering set: direct mates in 3 to 8 moves with many White moves. The
// counters give, per mate length, the nodes, the milliseconds and the problems the time limit
// ended; the White move ordering shows in them from mate in 6 on. BRENNACK_ORDERING_TIMEOUT_MS
// sets the limit per problem (default 60000).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/epd_tasks.h"
#include "problems/epd.h"
#include "solve/key_search.h"

namespace {

constexpr int kShortestMate = 3;
constexpr int kLongestMate = 8;
constexpr uint64_t kDefaultTimeoutMs = 60000;

std::vector<TKeySearchPosition> OrderingTasks() { return ReadEpdKeyTasks("ordering.epd"); }

uint64_t TimeoutMs()
{
    const char* text = std::getenv("BRENNACK_ORDERING_TIMEOUT_MS");
    return text ? std::strtoull(text, nullptr, 10) : kDefaultTimeoutMs;
}

void BM_FindKeysOrdering(benchmark::State& state)
{
    const std::vector<TKeySearchPosition> tasks = OrderingTasks();
    if (tasks.empty()) {
        state.SkipWithError("no ordering problems");
        return;
    }
    TKeySearchLimits limits;
    limits.timeoutMs = TimeoutMs();
    constexpr size_t kLengths = kLongestMate + 1;
    std::array<uint64_t, kLengths> nodes{}, timeouts{}, problems{};
    std::array<double, kLengths> ms{};
    for (auto _ : state) {
        nodes.fill(0);
        timeouts.fill(0);
        problems.fill(0);
        ms.fill(0.0);
        for (const TKeySearchPosition& task : tasks) {
            const auto length = static_cast<size_t>(std::clamp(task.mateMoves, 0, kLongestMate));
            const auto start = std::chrono::steady_clock::now();
            const TKeySearchResult result = FindKeys(task, limits);
            ms[length] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            nodes[length] += result.nodes;
            timeouts[length] += result.timedOut ? 1 : 0;
            ++problems[length];
        }
    }
    for (int m = kShortestMate; m <= kLongestMate; ++m) {
        const std::string suffix = "_m" + std::to_string(m);
        const auto i = static_cast<size_t>(m);
        state.counters["problems" + suffix] = static_cast<double>(problems[i]);
        state.counters["nodes" + suffix] = static_cast<double>(nodes[i]);
        state.counters["ms" + suffix] = ms[i];
        state.counters["timeouts" + suffix] = static_cast<double>(timeouts[i]);
    }
}
BENCHMARK(BM_FindKeysOrdering)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
