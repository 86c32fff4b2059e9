// The questions about the black king's surroundings that the move ordering's preliminary pass asks
// per move or per node, each timed over a fixed table of positions. The counter per_call is the
// time of one call, averaged over the table.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/table_timing.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/moves.h"
#include "board/setup.h"
#include "heuristics/ordering/black_king_routes.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/line_assessment.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "threads/thread_analysis_data.h"

namespace {

// White to move in each: kings on the edge, in the corner and in the centre, pawn endings, lines
// and batteries, minor pieces, a full middle game.
constexpr std::array<const char*, 32> kPositions = {
    "7k/8/8/8/8/8/8/R3K3",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1",
    "k7/8/1K6/8/8/8/8/7R",
    "4k3/8/4K3/4P3/8/8/8/8",
    "8/8/8/4k3/8/8/3QK3/8",
    "r3k3/pp6/8/8/8/8/6PP/4R1K1",
    "7k/6pp/8/8/8/8/1B6/1Q4K1",
    "8/p7/8/2k5/8/8/5PPP/6K1",
    "8/8/8/8/8/5k2/8/4K2R",
    "3k4/3P4/3K4/8/8/8/8/8",
    "8/8/4k3/8/2B5/8/8/4K2N",
    "2kr4/ppp5/8/8/8/8/5PPP/4R1K1",
    "8/8/8/8/1n6/8/k7/2K1Q3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8",
    "6k1/8/6K1/8/8/8/8/Q7",
    "7k/5Q2/6K1/8/8/8/8/8",
    "8/8/8/3k4/8/8/1P6/1K6",
    "1k6/1p6/1P6/8/8/8/8/4K2R",
    "5rk1/5ppp/8/8/8/8/5PPP/R5K1",
    "8/8/2k5/8/8/3B4/2B5/4K3",
    "8/pp3k2/8/8/8/8/PP3K2/8",
    "4k3/R7/1R6/8/8/8/8/4K3",
    "7k/8/5N1K/8/8/8/8/6B1",
    "3qk3/8/8/8/8/8/8/3QK3",
    "8/8/1p1k4/1P6/2K5/8/8/8",
    "k1K5/8/8/8/8/8/8/1R6",
    "8/6k1/8/6P1/5K2/8/8/8",
    "r5k1/5ppp/8/8/8/8/Q4PPP/6K1",
    "8/8/8/8/8/2k5/1r6/K7",
    "6k1/6p1/5pKp/8/8/8/8/7Q",
    "8/3k4/8/3Pn3/3K4/8/8/8",
};
constexpr uint16_t kHalfMoves = 21;

// A root with analysis data of its own; the key figure's square is the first square below the
// black king on its file, with the rook kind.
struct TBenchNode {
    explicit TBenchNode(const char* placement)
    {
        uint8_t squares[64];
        ParseFENPlacement(placement, squares);
        TChessboard& node = *board;
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(node, static_cast<Square>(s), squares[s]);
        SetUpPosition(node, true);
        node.taskHalfMoves = kHalfMoves;
        node.halfMovesLeft = kHalfMoves;
        node.analysisData->m_ucKeyWhiteFigureSquare = MakeSquare(node.blackKingFile, 0);
        node.analysisData->m_bKeyFigureIsRook = 1;
        for (Square s = 0; s < 64; ++s)
            if (IsBlackPawnCode(node.squares[s]))
                pawns.Add(s);
    }

    TOwnedChessboard board;
    TSquareList pawns{};
};

std::vector<std::unique_ptr<TBenchNode>> MakeNodes()
{
    std::vector<std::unique_ptr<TBenchNode>> nodes;
    for (const char* placement : kPositions)
        nodes.push_back(std::make_unique<TBenchNode>(placement));
    return nodes;
}

void BM_SumWhiteReachAroundBlackKing(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) { return SumWhiteReachAroundBlackKing(*n.board); });
}
BENCHMARK(BM_SumWhiteReachAroundBlackKing);

void BM_FindKeyWhiteFigureSquare(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) {
        uint8_t out[2];
        return FindKeyWhiteFigureSquare(*n.board, out)[0];
    });
}
BENCHMARK(BM_FindKeyWhiteFigureSquare);

void BM_AssessLinesThroughSquare(benchmark::State& state)
{
    // The square below the black king, or above it on the first rank.
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) {
        TChessboard& node = *n.board;
        const int rank = node.blackKingRank > 0 ? node.blackKingRank - 1 : 1;
        return AssessLinesThroughSquare(node, node.blackKingFile, rank);
    });
}
BENCHMARK(BM_AssessLinesThroughSquare);

void BM_FindWhiteKingRouteToBlackKing(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) { return FindWhiteKingRouteToBlackKing(*n.board); });
}
BENCHMARK(BM_FindWhiteKingRouteToBlackKing);

void BM_FindWhiteKingApproachRoute(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) {
        uint8_t out[2];
        return FindWhiteKingApproachRoute(*n.board, out)[1];
    });
}
BENCHMARK(BM_FindWhiteKingApproachRoute);

void BM_RateBlackKingPawnRoutes(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) { return RateBlackKingPawnRoutes(*n.board, n.pawns); });
}
BENCHMARK(BM_RateBlackKingPawnRoutes);

}  // namespace
