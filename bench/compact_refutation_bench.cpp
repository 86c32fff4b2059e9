// The compact refutation search at budgets 2, 4 and 6 over a fixed set of positions, and one
// queen-check-twice probe of 15 half-moves. The registers are emptied before every run, so each
// run searches what the previous one stored; the node counts are the counters.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench_roots.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/setup.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "search/probes/compact_refutation.h"
#include "search/probes/queen_check_probe.h"
#include "threads/thread_analysis_data.h"

namespace {

// White to move in each; an 11 half-move task so that the register rules apply.
constexpr std::array<const char*, 5> kPositions = {
    "7k/8/8/8/8/8/8/1RK5",                                          // Kc1 Rb1 kh8
    "6k1/5ppp/8/8/8/8/8/R5K1",                                      // the back rank
    "k7/8/1K6/8/8/8/8/7R",                                          // Kb6 Rh1 ka8
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1",  // a quiet middle game
    "7k/8/8/8/8/2n5/7r/K7",                                         // every White move illegal
};
constexpr uint16_t kTask = 11;

// Six men with the black queen: the probe searches 15 half-moves from a 17 half-move root.
constexpr const char* kQueenProbe = "7k/R4Bp1/6K1/8/8/8/8/5q2";  // Ra7 Bf7 Kg6 kh8 pg7 qf1
constexpr uint16_t kQueenProbeTask = 17;

// A root of a task as long as its half-moves.
struct TBenchRoot : TRegisterBenchRoot {
    TBenchRoot(const char* placement, uint16_t halfMoves) : TRegisterBenchRoot(placement, halfMoves, halfMoves) {}
};

void BM_AnalyzeWhiteToMoveCompact(benchmark::State& state)
{
    const auto budget = static_cast<uint16_t>(state.range(0));
    std::array<std::unique_ptr<TBenchRoot>, kPositions.size()> roots;
    for (size_t i = 0; i < kPositions.size(); ++i)
        roots[i] = std::make_unique<TBenchRoot>(kPositions[i], kTask);
    uint64_t nodes = 0;
    uint64_t refuted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& r : roots)
            r->ClearRegister();
        state.ResumeTiming();
        nodes = refuted = 0;
        for (auto& r : roots) {
            const uint64_t before = r->Positions();
            refuted += AnalyzeWhiteToMoveCompact(*r->root, budget) != kCompactNotRefuted;
            nodes += r->Positions() - before;
        }
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["refuted"] = static_cast<double>(refuted);
}
BENCHMARK(BM_AnalyzeWhiteToMoveCompact)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_AssessBlackQueenChecks(benchmark::State& state)
{
    TBenchRoot r(kQueenProbe, kQueenProbeTask);
    uint8_t answer = 1;
    for (auto _ : state)
        answer = AssessBlackQueenChecks(*r.root);
    state.counters["keeps"] = answer;
}
BENCHMARK(BM_AssessBlackQueenChecks)->Unit(benchmark::kMillisecond);

}  // namespace
