// The fast checking-move tests over a fixed table of positions, the side to move in check and
// not in check. The counter per_call is the time of one call, averaged over the table; when the
// side is not in check the tests make no move, copy no board and build no list.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/position_tests.h"
#include "board/setup.h"
#include "heuristics/position/checking_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

// Black to move in each; the white table turns every position over and swaps the colours. The
// last six have Black in check (the last but two in double check).
constexpr std::array<const char*, 22> kPositions = {
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R",
    "4k3/8/4K3/4P3/8/8/8/8",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1",
    "r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8",
    "3qk3/8/8/8/8/8/8/3QK3",
    "8/8/1p1k4/1P6/2K5/8/8/8",
    "2kr4/ppp5/8/8/8/8/5PPP/4R1K1",
    "8/8/8/8/1n6/8/k7/2K1Q3",
    "8/6k1/8/6P1/5K2/8/8/8",
    "r5k1/5ppp/8/8/8/8/Q4PPP/6K1",
    "7k/6pp/8/8/8/8/1B6/1Q4K1",
    "1k6/1p6/1P6/8/8/8/8/4K2R",
    "8/pp3k2/8/8/8/8/PP3K2/8",
    "8/3k4/8/3Pn3/3K4/8/8/8",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    "4K3/8/8/8/8/8/4Q3/4k3",
    "k7/1Q6/8/8/8/8/8/K7",
    "4K3/8/8/8/8/5N2/8/R3k3",
    "3RK3/8/8/8/8/5N2/8/4k3",
    "4k3/8/8/1B6/8/8/8/4K3",
    "r3k2r/pp3ppp/8/1B6/8/8/PP3PPP/R3K2R",
};

struct TBenchNode {
    TBenchNode(const char* placement, bool whiteToMove)
    {
        TChessboard read(false);
        ParseFENPlacement(placement, read.squares);
        if (whiteToMove)
            FlipBoardAndSwapColours(read);
        TChessboard& node = *board;
        for (int s = 0; s < 64; ++s)
            if (read.squares[s])
                PutPiece(node, static_cast<Square>(s), read.squares[s]);
        SetUpPosition(node, true);
        node.taskHalfMoves = 21;
        node.halfMovesLeft = whiteToMove ? 21 : 20;
    }
    TOwnedChessboard board;
};

std::vector<std::unique_ptr<TBenchNode>> MakeNodes(bool whiteToMove)
{
    std::vector<std::unique_ptr<TBenchNode>> nodes;
    for (const char* placement : kPositions)
        nodes.push_back(std::make_unique<TBenchNode>(placement, whiteToMove));
    return nodes;
}

template <bool White>
void BM_HasCheckingMoveFast(benchmark::State& state)
{
    const auto nodes = MakeNodes(White);
    int inCheck = 0, answeredTrue = 0;
    for (const auto& n : nodes) {
        inCheck += IsCheckCode(White ? n->board->whiteKingCheck : n->board->blackKingCheck);
        answeredTrue += HasCheckingMoveFast<White>(*n->board);
    }
    for (auto _ : state)
        for (const auto& n : nodes)
            benchmark::DoNotOptimize(HasCheckingMoveFast<White>(*n->board));
    state.counters["positions"] = static_cast<double>(nodes.size());
    state.counters["in_check"] = inCheck;
    state.counters["true"] = answeredTrue;
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(nodes.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BlackHasCheckingMoveFast(benchmark::State& state) { BM_HasCheckingMoveFast<false>(state); }
BENCHMARK(BM_BlackHasCheckingMoveFast);
void BM_WhiteHasCheckingMoveFast(benchmark::State& state) { BM_HasCheckingMoveFast<true>(state); }
BENCHMARK(BM_WhiteHasCheckingMoveFast);

}  // namespace
