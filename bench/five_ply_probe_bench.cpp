// The five-ply probe over a fixed table of positions, twice: with the register emptied before
// every pass, and with the register a first pass filled. `answered` counts the positions whose
// register entry decides the probe before any move is made (a mate within five half-moves, or
// no mate for five); with the register filled every mate must be among them. A failed probe
// stores no mate for three half-moves only, so its position is probed again. The probes count no
// analysed positions, so the positions counter cannot tell the two runs apart.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/bench_roots.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/setup.h"
#include "heuristics/verdicts/check_probes.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

// White to move in each; an 11 half-move task so that the register rules apply.
constexpr std::array<const char*, 6> kPositions = {
    "k7/8/1K6/8/8/8/8/7R",                                          // Kb6 Rh1 ka8: mate at once
    "1k6/8/K7/8/8/8/8/5R2",                                         // Ka6 Rf1 kb8
    "k7/8/2K5/8/8/8/7R/6R1",                                        // Kc6 Rg1 Rh2 ka8
    "k7/2K5/8/8/3B4/8/8/8",                                         // Kc7 Bd4 ka8: no mate, a stalemate on offer
    "6k1/5ppp/8/8/8/8/5PPP/R5K1",                                   // the back rank
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1",  // a quiet middle game
};
constexpr uint16_t kTask = 11;
constexpr uint16_t kFivePlies = 5;

// A root with its own analysis data under a problem of its own.
struct TBenchRoot : TRegisterBenchRoot {
    explicit TBenchRoot(const char* placement) : TRegisterBenchRoot(placement, kTask, kTask) {}
    // The register decides the five-ply probe of the root without a move.
    bool Answered() const
    {
        TRegisterItemValue value{0, 0};
        if (!FindOwnTableEntry(*root, value))
            return false;
        return (value.MovesMate >= 1 && value.MovesMate <= kFivePlies) || value.MovesNoMate >= kFivePlies;
    }
};

void BM_ProbeMateWithinFivePlies(benchmark::State& state, bool filled)
{
    std::array<std::unique_ptr<TBenchRoot>, kPositions.size()> roots;
    for (size_t i = 0; i < kPositions.size(); ++i) {
        roots[i] = std::make_unique<TBenchRoot>(kPositions[i]);
        if (filled)
            ProbeMateWithinFivePlies(*roots[i]->root);
    }
    uint64_t answered = 0, mates = 0;
    for (auto& r : roots)
        answered += r->Answered() ? 1 : 0;
    for (auto _ : state) {
        if (!filled) {
            state.PauseTiming();
            for (auto& r : roots)
                r->ClearRegister();
            state.ResumeTiming();
        }
        mates = 0;
        for (auto& r : roots)
            mates += ProbeMateWithinFivePlies(*r->root);
    }
    state.counters["answered"] = static_cast<double>(answered);
    state.counters["mates"] = static_cast<double>(mates);
}
BENCHMARK_CAPTURE(BM_ProbeMateWithinFivePlies, empty_register, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProbeMateWithinFivePlies, filled_register, true)->Unit(benchmark::kMicrosecond);

}  // namespace
