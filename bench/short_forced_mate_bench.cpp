// The short forced-mate probe over a fixed table of positions, with White to move and three
// half-moves left: once with the register emptied before every pass, and once with each
// position stored as a mate within three half-moves, which answers the probe without a move.
// `mates` counts the answers 1, `partial` the answers 2. The compact forcing-mate search
// (FindShortForcingMate) runs over the same table with seven half-moves left, once with an empty
// register and once with each position stored as a mate within five half-moves.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "board/chessboard.h"
#include "heuristics/position/king_route_probes.h"
#include "heuristics/position/short_forced_mate.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "threads/thread_analysis_data.h"

#include "bench_roots.h"

namespace {

constexpr std::array<const char*, 5> kPositions = {
    "7k/8/5K2/8/8/8/8/1R6",                                         // Kf6 Rb1 kh8: mate in two
    "7k/8/8/8/8/2K5/8/1R6",                                         // Kc3 Rb1 kh8: the king escapes
    "7k/1q6/8/8/8/8/6PP/7K",                                        // every move loses g2
    "6k1/5ppp/8/8/8/8/5PPP/R5K1",                                   // the back rank
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1",  // a quiet middle game
};
constexpr uint16_t kTask = 11;
constexpr uint16_t kThreePlies = 3;
constexpr uint16_t kSevenPlies = 7;
constexpr uint16_t kFivePlies = 5;

// Runs `probe` over the table, `halfMoves` left, each position stored as a mate within
// `storedLength` half-moves when `stored`; `probe` answers 1 for a mate, 2 for undecided.
template <typename TProbe>
void RunProbeOverTable(benchmark::State& state, bool stored, uint16_t halfMoves, uint16_t storedLength, TProbe probe)
{
    std::array<std::unique_ptr<TRegisterBenchRoot>, kPositions.size()> roots;
    for (size_t i = 0; i < kPositions.size(); ++i) {
        roots[i] = std::make_unique<TRegisterBenchRoot>(kPositions[i], kTask, halfMoves);
        if (stored)
            roots[i]->problem->m_regTemporary.Insert(storedLength, roots[i]->root->squares, true);
    }
    uint64_t mates = 0, partial = 0;
    for (auto _ : state) {
        if (!stored) {
            state.PauseTiming();
            for (auto& r : roots)
                r->ClearRegister();
            state.ResumeTiming();
        }
        mates = partial = 0;
        for (auto& r : roots) {
            const uint8_t answer = probe(*r->root);
            mates += answer == kShortMateFound;
            partial += answer == kShortMateUndecided;
        }
    }
    state.counters["mates"] = static_cast<double>(mates);
    state.counters["partial"] = static_cast<double>(partial);
}

void BM_FindShortForcedMate(benchmark::State& state, bool stored)
{
    RunProbeOverTable(state, stored, kThreePlies, kThreePlies, FindShortForcedMate);
}
BENCHMARK_CAPTURE(BM_FindShortForcedMate, empty_register, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindShortForcedMate, stored_mate, true)->Unit(benchmark::kMicrosecond);

void BM_FindShortForcingMate(benchmark::State& state, bool stored)
{
    RunProbeOverTable(state, stored, kSevenPlies, kFivePlies,
        [](TChessboard& node) -> uint8_t { return FindShortForcingMate(node) ? kShortMateFound : 0; });
}
BENCHMARK_CAPTURE(BM_FindShortForcingMate, empty_register, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindShortForcingMate, stored_mate, true)->Unit(benchmark::kMicrosecond);

}  // namespace
