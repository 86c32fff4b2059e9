// FindKeys over the ordering set: direct mates in 3 to 8 moves with many White moves. The
// counters give, per mate length, the nodes, the milliseconds, the problems the time limit
// ended, the calls of OrderWhiteMoves and of the candidate evaluation, and the problems whose
// keys (untimed) differ from the stored ones; the White move ordering shows in them from mate in
// 6 on. The three runs: the ordering as built, the preliminary pass keeping the generated order,
// and no ordering at all. BRENNACK_ORDERING_TIMEOUT_MS sets the limit per problem (default
// 60000).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/epd_tasks.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/epd.h"
#include "solve/key_search.h"
#include "threads/console_output.h"

namespace {

constexpr int kShortestMate = 3;
constexpr int kLongestMate = 8;
constexpr uint64_t kDefaultTimeoutMs = 60000;

struct TOrderingTask {
    TKeySearchPosition position;
    std::string keys;  // the stored keys, sorted long algebraic texts with single blanks
};

std::vector<TOrderingTask> OrderingTasks()
{
    std::vector<TOrderingTask> tasks;
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/ordering.epd");
    for (std::string line; std::getline(in, line);) {
        if (IsEpdSkipLine(line))
            continue;
        const TEpdProblem epd = ParseEpdLine(line);
        TOrderingTask task;
        std::copy(std::begin(epd.squares), std::end(epd.squares), task.position.squares);
        std::copy(std::begin(epd.castling), std::end(epd.castling), task.position.castling);
        task.position.enPassant = epd.enPassant;
        task.position.mateMoves = epd.mateMoves;
        if (const std::string* keys = epd.Opcode("keys"))
            task.keys = *keys;
        tasks.push_back(task);
    }
    return tasks;
}

uint64_t TimeoutMs()
{
    const char* text = std::getenv("BRENNACK_ORDERING_TIMEOUT_MS");
    return text ? std::strtoull(text, nullptr, 10) : kDefaultTimeoutMs;
}

void BM_FindKeysOrdering(benchmark::State& state, uint8_t plainWhiteOrdering)
{
    const std::vector<TOrderingTask> tasks = OrderingTasks();
    if (tasks.empty()) {
        state.SkipWithError("no ordering problems");
        return;
    }
    TKeySearchLimits limits;
    limits.timeoutMs = TimeoutMs();
    limits.plainWhiteOrdering = plainWhiteOrdering;
    constexpr size_t kLengths = kLongestMate + 1;
    std::array<uint64_t, kLengths> nodes{}, timeouts{}, problems{}, orderings{}, evaluations{}, wrongKeys{};
    std::array<double, kLengths> ms{};
    // The solve's console lines would bury the report.
    const TConsoleWriter previous = SetConsoleWriter(&DiscardConsoleText);
    for (auto _ : state) {
        nodes.fill(0);
        timeouts.fill(0);
        problems.fill(0);
        orderings.fill(0);
        evaluations.fill(0);
        wrongKeys.fill(0);
        ms.fill(0.0);
        for (const TOrderingTask& task : tasks) {
            const auto length = static_cast<size_t>(std::clamp(task.position.mateMoves, 0, kLongestMate));
            const uint64_t start = platform::SteadyNanoseconds();
            const TKeySearchResult result = FindKeys(task.position, limits);
            ms[length] += platform::SecondsSince(start) * 1000.0;
            nodes[length] += result.nodes;
            timeouts[length] += result.timedOut ? 1 : 0;
            orderings[length] += result.orderingCalls;
            evaluations[length] += result.candidateEvaluations;
            wrongKeys[length] += !result.timedOut && KeysText(result.keys) != task.keys ? 1 : 0;
            ++problems[length];
        }
    }
    SetConsoleWriter(previous);
    for (int m = kShortestMate; m <= kLongestMate; ++m) {
        const std::string suffix = "_m" + std::to_string(m);
        const auto i = static_cast<size_t>(m);
        state.counters["problems" + suffix] = static_cast<double>(problems[i]);
        state.counters["nodes" + suffix] = static_cast<double>(nodes[i]);
        state.counters["ms" + suffix] = ms[i];
        state.counters["timeouts" + suffix] = static_cast<double>(timeouts[i]);
        state.counters["orderings" + suffix] = static_cast<double>(orderings[i]);
        state.counters["evaluations" + suffix] = static_cast<double>(evaluations[i]);
        state.counters["wrongkeys" + suffix] = static_cast<double>(wrongKeys[i]);
    }
}
BENCHMARK_CAPTURE(BM_FindKeysOrdering, built, uint8_t{0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FindKeysOrdering, plain_preliminary, kPlainPreliminaryPass)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FindKeysOrdering, no_ordering, kNoWhiteOrdering)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
