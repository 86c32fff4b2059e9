// White's answers to a black pawn about to promote, listed from fixed positions with 9 and 21
// half-moves left (with more than 13 a pinning answer is probed two half-moves deeper). The list
// leaves the node as it found it, so one root serves every iteration.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/bench_roots.h"
#include "board/chessboard.h"
#include "heuristics/position/promotion_answers.h"
#include "problems/chess_problem.h"

namespace {

// White to move; the black pawn on d2 goes to d1.
constexpr std::array<const char*, 3> kPositions = {
    "K7/8/7k/6N1/8/8/3p4/R7",    // Ka8 Ra1 Ng5 kh6 pd2: rook moves hold d1, knight checks
    "K2R4/1R6/8/8/8/4k3/3p4/8",  // Ka8 Rd8 Rb7 ke3 pd2: two rooks around the black king
    "R7/8/7k/8/8/2K5/3p4/b7",    // Kc3 Ra8 kh6 pd2 ba1: White in check
};

struct TBenchRoot {
    TBenchRoot(const char* placement, uint16_t halfMoves)
    {
        SetUpBenchRoot(*root, *problem, placement, halfMoves, halfMoves);
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

void BM_ListWhiteAnswersToBlackPromotion(benchmark::State& state)
{
    TBenchRoot r(kPositions[static_cast<size_t>(state.range(0))], static_cast<uint16_t>(state.range(1)));
    TMove moves[kMaxMoves];
    uint8_t count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(count = ListWhiteAnswersToBlackPromotion(*r.root, 3, 1, 3, 0, moves));
    state.counters["answers"] = count;
}
BENCHMARK(BM_ListWhiteAnswersToBlackPromotion)->ArgsProduct({{0, 1, 2}, {9, 21}})->ArgNames({"position", "halfMoves"});

}  // namespace
