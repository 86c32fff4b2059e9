// The FfmSearch entry-level node of each type 2 to 9, VerifyHeuristics 0 and 1, on direct mates
// in three to six (bench/ffm_node_problems.h), with budget 0x7FFE and with the task's own length:
// time per problem and type, and the node entries (`nodes`). The second table runs the two longer
// problems with their own budget, with one and with two multithreading levels (four threads per
// level).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ffm_node_problems.h"

namespace {

void RunNode(benchmark::State& state, const TFfmNodeProblem& p, uint8_t type, int verify, uint16_t budget,
    uint8_t levels)
{
    TFfmNodeRun run{};
    for (auto _ : state)
        run = RunFfmEntryNode(p, type, verify, budget, levels);
    state.counters["nodes"] = static_cast<double>(run.nodes);
    state.counters["mate"] = run.result;
}

const int kRegistered = [] {
    for (const uint16_t budget : {kFfmNodeBudget, uint16_t{0}})
        for (const TFfmNodeProblem& p : kFfmNodeProblems)
            for (uint8_t type = 2; type <= 9; ++type)
                for (const int verify : {0, 1})
                    benchmark::RegisterBenchmark(("BM_FfmNode/" + std::string(budget != 0 ? "unlimited/" : "exact/") +
                                                     p.id + "/type" + std::to_string(type) + "/verify" +
                                                     std::to_string(verify))
                                                     .c_str(),
                        [&p, type, verify, budget](benchmark::State& s) { RunNode(s, p, type, verify, budget, 1); })
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(1);
    for (size_t i = 2; i < kFfmNodeProblems.size(); ++i) {
        const TFfmNodeProblem& p = kFfmNodeProblems[i];
        for (const uint8_t type : {3, 9})
            for (const uint8_t levels : {1, 2})
                benchmark::RegisterBenchmark(("BM_FfmNodeLevels/" + std::string(p.id) + "/type" + std::to_string(type) +
                                                 "/levels" + std::to_string(levels))
                                                 .c_str(),
                    [&p, type, levels](benchmark::State& s) { RunNode(s, p, type, 0, 0, levels); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(1);
    }
    return 0;
}();

}  // namespace
