// The FfmSearch entry-level nodes that write the moves log, <2, 0, 1, 1, 0, 9> and
// <7, 0, 1, 1, 0, 11>, against their twins without the log on the direct mates of
// bench/ffm_node_problems.h with the task's own budget (so that the move loops decide): with the
// thread's log switch off they must search exactly the twin's nodes (`nodes`, `twinNodes`; a
// difference fails the run), and with the log on `lines` counts the lines written per second. The
// log files go into a folder of the bench's own under the system's temporary folder.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "bench/ffm_node_problems.h"
#include "problems/program_options.h"

namespace {

using TSearch = int8_t (*)(TChessboard& node, uint16_t budget);

enum class LogMode : uint8_t { Twin, Off, On };

template <uint8_t T, uint8_t L>
constexpr TSearch kNode = &FfmSearch<T, 0, L, 1, 0, (T >= 7 ? 11 : 9)>;

struct TNodePair {
    uint8_t type;
    TSearch logged;
    TSearch twin;
};
constexpr TNodePair kPairs[] = {{2, kNode<2, 1>, kNode<2, 0>}, {7, kNode<7, 1>, kNode<7, 0>}};

// One node search of the problem with the task's own budget under a problem of its own.
TFfmNodeRun RunOnce(const TFfmNodeProblem& p, uint8_t type, TSearch search, bool log)
{
    const uint16_t task = static_cast<uint16_t>(2 * p.moves - 1);
    TRegisterBenchRoot root(p.placement, task, task);
    TChessboard& node = *root.root;
    TThreadAnalysisData& data = *node.analysisData;
    data.FfmType = type;
    data.m_bMovesLogEnabled = log ? 1 : 0;
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    const uint64_t before = data.m_ullFfmNodeCount;
    const int8_t result = search(node, p.moves);
    const TFfmNodeRun run{result, data.m_ullFfmNodeCount - before};
    data.AdoptMovesLog(nullptr);
    return run;
}

// The lines of the log files in the folder, which are removed.
int64_t TakeLogLines(const std::filesystem::path& folder)
{
    int64_t lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            ++lines;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
    return lines;
}

void RunPair(benchmark::State& state, const TFfmNodeProblem& p, const TNodePair& pair, LogMode mode)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "brennack_ffm_logged_nodes_bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    LogMoves = mode == LogMode::On ? 1 : 0;
    const TFfmNodeRun twin = RunOnce(p, pair.type, pair.twin, false);
    TFfmNodeRun run{};
    for (auto _ : state)
        run = mode == LogMode::Twin ? RunOnce(p, pair.type, pair.twin, false)
                                    : RunOnce(p, pair.type, pair.logged, mode == LogMode::On);
    LogMoves = 0;
    const int64_t lines = TakeLogLines(folder);
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);
    state.counters["nodes"] = static_cast<double>(run.nodes);
    state.counters["twinNodes"] = static_cast<double>(twin.nodes);
    state.counters["mate"] = run.result;
    if (mode == LogMode::On)
        state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    if (run.nodes != twin.nodes || run.result != twin.result)
        state.SkipWithError("the logged node searched other nodes than its twin");
}

struct TModeName {
    LogMode mode;
    const char* name;
};
constexpr TModeName kModes[] = {{LogMode::Twin, "twin"}, {LogMode::Off, "logOff"}, {LogMode::On, "logOn"}};

const int kRegistered = [] {
    for (const TFfmNodeProblem& p : kFfmNodeProblems)
        for (const TNodePair& pair : kPairs)
            for (const TModeName& m : kModes)
                benchmark::RegisterBenchmark(("BM_FfmLoggedNode/" + std::string(p.id) + "/type" +
                                                 std::to_string(pair.type) + "/" + m.name)
                                                 .c_str(),
                    [&p, &pair, mode = m.mode](benchmark::State& s) { RunPair(s, p, pair, mode); })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3);
    return 0;
}();

}  // namespace
