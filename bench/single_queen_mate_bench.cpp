// TrySingleQueenMate at the task's root on two fixed single-queen positions: a mate in three with
// its target chosen, and a longer one whose targets the search chooses itself. Counters: the
// positions counted at one half-move left per call (the problem's node counter), positions per
// second, and heap allocations per call.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "allocation_count.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/heuristics_key.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/single_queen_search.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

struct TQueenRoot {
    TQueenRoot(const char* fen, uint16_t halfMoves, uint8_t target)
    {
        uint8_t squares[64];
        ParseFENPlacement(fen, squares);
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(*root, static_cast<Square>(s), squares[s]);
        SetUpPosition(*root, true);
        problem->m_shOriginalPlies = static_cast<int16_t>(halfMoves);
        problem->m_shPlies = halfMoves;
        root->problem = problem.get();
        root->taskHalfMoves = halfMoves;
        root->halfMovesLeft = halfMoves;
        root->heuristics = SH_SINGLEQUEENMATE;
        m_ucTarget = target;
        Reset();
    }
    void Reset()
    {
        TThreadAnalysisData& data = *root->analysisData;
        ResetSingleQueenMateRecord(data);
        if (m_ucTarget != kNoSingleQueenTarget) {
            data.m_uiSingleQueenMateSquares[0] = m_ucTarget;
            data.m_ucSingleQueenMateState = kSingleQueenTargetsChosen;
        }
        data.m_vRootSolutions.clear();
        root->heuristicsKey = ComputeHeuristicsKey(*root);
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
    uint8_t m_ucTarget;
};

void RunSingleQueenMate(benchmark::State& state, const char* fen, uint16_t halfMoves, uint8_t target)
{
    TQueenRoot r(fen, halfMoves, target);
    uint64_t calls = 0, mates = 0, allocations = 0;
    const uint64_t nodesBefore = r.problem->m_ullNodeCount.load();
    for (auto _ : state) {
        state.PauseTiming();
        r.Reset();
        const uint64_t before = HeapAllocationCount();
        state.ResumeTiming();
        mates += TrySingleQueenMate(*r.root) == kNodeMate;
        state.PauseTiming();
        allocations += HeapAllocationCount() - before;
        state.ResumeTiming();
        ++calls;
    }
    const double n = static_cast<double>(calls ? calls : 1);
    const double nodes = static_cast<double>(r.problem->m_ullNodeCount.load() - nodesBefore);
    state.counters["nodes"] = nodes / n;
    state.counters["positions/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsRate);
    state.counters["mate"] = static_cast<double>(mates) / n;
    state.counters["allocs"] = static_cast<double>(allocations) / n;
}

// Black king in the corner, White's king on g6: a search of five half-moves.
void BM_TrySingleQueenMateInThree(benchmark::State& state) { RunSingleQueenMate(state, "7k/8/6K1/8/8/8/8/1Q6", 5, 63); }
BENCHMARK(BM_TrySingleQueenMateInThree);

// Black's king on the edge, nine half-moves: the search chooses the targets itself.
void BM_TrySingleQueenMateLonger(benchmark::State& state)
{
    RunSingleQueenMate(state, "8/8/8/5K1k/8/8/8/1Q6", 9, kNoSingleQueenTarget);
}
BENCHMARK(BM_TrySingleQueenMateLonger)->Unit(benchmark::kMillisecond);

}  // namespace
