// The black mobility family on three middlegame positions with White to move, so each call
// includes White's pass on the next node slot. per_call is the time of one call averaged over
// the positions; allocations counts the heap allocations of the whole run, which must stay 0.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/allocation_count.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/setup.h"
#include "heuristics/position/black_mobility.h"
#include "threads/thread_analysis_data.h"

namespace {

// Times three black mobility queries through one shared runner. Each benchmark passes its query as
// a callable, and the runner builds a board per placement, calls the query once on each outside
// the timing, then repeats the same round in the timed loop. The boards are built once and reused
// by every iteration.
constexpr std::array<const char*, 3> kPositions = {
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R",
    "r2q1rk1/pp1bbppp/2n1pn2/3p4/3P4/2NBPN2/PP1B1PPP/R2Q1RK1",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PBQ2PPP/R4RK1",
};

struct TBenchNode {
    explicit TBenchNode(const char* placement)
    {
        // The placement is parsed into a scratch board, because the real node must receive its men
        // one by one through PutPiece before SetUpPosition runs.
        TChessboard read(false);
        ParseFENPlacement(placement, read.squares);
        TChessboard& node = *board;
        for (int s = 0; s < 64; ++s)
            if (read.squares[s])
                PutPiece(node, static_cast<Square>(s), read.squares[s]);
        SetUpPosition(node, true);
        // Equal values make the node the root of its task; the odd count goes with White to move.
        node.taskHalfMoves = 21;
        node.halfMovesLeft = 21;
    }
    TOwnedChessboard board;
};

template <typename Call>
void RunOverPositions(benchmark::State& state, Call call)
{
    std::vector<std::unique_ptr<TBenchNode>> nodes;
    for (const char* placement : kPositions)
        nodes.push_back(std::make_unique<TBenchNode>(placement));
    // This untimed round yields answer_sum, which therefore doesn't depend on the iteration count,
    // and keeps any first-call allocation out of the count below.
    int total = 0;
    for (const auto& n : nodes)
        total += call(*n->board);
    const uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state)
        for (const auto& n : nodes)
            benchmark::DoNotOptimize(call(*n->board));
    // The right side is evaluated first, so storing this counter cannot add to its own value.
    state.counters["allocations"] = static_cast<double>(HeapAllocationCount() - allocationsBefore);
    state.counters["answer_sum"] = total;
    // The rate is scaled by the iterations and then inverted: 1000 iterations over 3 boards in 3
    // ms give 1 microsecond per call.
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(nodes.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CountMobileBlackPieces(benchmark::State& state)
{
    RunOverPositions(state, [](TChessboard& node) {
        // A fresh list for each call, so its construction is part of the measured time.
        TSquareList64 list;
        return static_cast<int>(CountMobileBlackPieces(node, &list));
    });
}
BENCHMARK(BM_CountMobileBlackPieces);

void BM_CollectBlackPiecesWithSoundMove(benchmark::State& state)
{
    RunOverPositions(state, [](TChessboard& node) {
        TSquareList list;
        return static_cast<int>(CollectBlackPiecesWithSoundMove(node, &list));
    });
}
BENCHMARK(BM_CollectBlackPiecesWithSoundMove);

void BM_HasBlackFigureLegalMove(benchmark::State& state)
{
    RunOverPositions(state, [](TChessboard& node) { return static_cast<int>(HasBlackFigureLegalMove(node)); });
}
BENCHMARK(BM_HasBlackFigureLegalMove);

}  // namespace
