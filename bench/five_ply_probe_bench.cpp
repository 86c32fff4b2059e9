// The five-ply probe over a fixed table of positions, twice: with the register emptied before
// every pass, and with the register a first pass filled. The second must answer from the
// register: its counter `made` (positions counted while it ran) stays 0.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "board/chessboard.h"
#include "board/setup.h"
#include "heuristics/verdicts/check_probes.h"
#include "problems/chess_problem.h"
#include "problems/fen.h"
#include "registers/aggregated_temporary_register.h"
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

// A root with its own analysis data under a problem of its own.
struct TBenchRoot {
    explicit TBenchRoot(const char* placement)
    {
        uint8_t squares[64];
        ParseFENPlacement(placement, squares);
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(*root, static_cast<Square>(s), squares[s]);
        SetUpPosition(*root, true);
        problem->m_regTemporary.SetHashTableSize(1u << 16, false);
        problem->m_regTemporary.SetCapacity(1u << 20);
        problem->m_shOriginalPlies = static_cast<int16_t>(kTask);
        problem->m_shPlies = kTask;
        root->problem = problem.get();
        root->taskHalfMoves = kTask;
        root->halfMovesLeft = kTask;
        root->heuristics = 0;
        root->heuristicsKey = 0;
        root->relaxationStage = 1;
    }
    void ClearRegister()
    {
        problem->m_regTemporary.Clear(1, true);
        problem->m_regTemporary.Clear(-1, true);
    }
    uint64_t Positions() const { return problem->m_ullPositionCount.load(); }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

void BM_ProbeMateWithinFivePlies(benchmark::State& state, bool filled)
{
    std::array<std::unique_ptr<TBenchRoot>, kPositions.size()> roots;
    for (size_t i = 0; i < kPositions.size(); ++i) {
        roots[i] = std::make_unique<TBenchRoot>(kPositions[i]);
        if (filled)
            ProbeMateWithinFivePlies(*roots[i]->root);
    }
    uint64_t made = 0, mates = 0;
    for (auto _ : state) {
        if (!filled) {
            state.PauseTiming();
            for (auto& r : roots)
                r->ClearRegister();
            state.ResumeTiming();
        }
        made = mates = 0;
        for (auto& r : roots) {
            const uint64_t before = r->Positions();
            mates += ProbeMateWithinFivePlies(*r->root);
            made += r->Positions() - before;
        }
    }
    state.counters["made"] = static_cast<double>(made);
    state.counters["mates"] = static_cast<double>(mates);
}
BENCHMARK_CAPTURE(BM_ProbeMateWithinFivePlies, empty_register, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProbeMateWithinFivePlies, filled_register, true)->Unit(benchmark::kMicrosecond);

}  // namespace
