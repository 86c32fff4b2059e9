// The static tests that the reply lists ask once per Black reply, each timed over a fixed table
// of positions. The counter per_call is the time of one call, averaged over the table.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/table_timing.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/setup.h"
#include "heuristics/replies/figure_tracking.h"
#include "heuristics/replies/reply_check_tests.h"
#include "heuristics/replies/reply_king_tests.h"
#include "heuristics/replies/reply_pawn_tests.h"
#include "threads/thread_analysis_data.h"

namespace {

// White to move and in check in each, after a Black reply: back-rank rooks, bishops, knights,
// queens and pawns giving check, double check, a full opening position.
constexpr std::array<const char*, 32> kPositions = {
    "4k3/pp6/8/8/8/8/5PPP/r5K1",
    "6k1/5ppp/8/8/1b6/8/5PPP/4K3",
    "r5k1/5ppp/8/8/8/6n1/6PP/7K",
    "6k1/5pp1/8/8/8/8/5PPq/6K1",
    "8/8/8/8/8/2k5/3p4/4K3",
    "4r1k1/5ppp/8/8/8/3n4/8/4K3",
    "k7/pp6/8/8/8/8/6q1/7K",
    "k7/pp6/8/3b4/8/8/8/7K",
    "k7/pp6/8/8/8/8/8/r3K2R",
    "k7/1p6/8/8/8/8/1P6/K4q2",
    "2k5/ppp5/8/8/8/8/3PPP2/2r1K3",
    "2k5/ppp5/8/8/8/5n2/8/4K3",
    "7k/6pp/8/8/8/4q3/8/4K3",
    "7k/6pp/8/8/8/8/8/q3K2R",
    "7k/6pp/8/b7/8/8/8/4K3",
    "7k/6pp/8/8/8/8/3p4/4K2R",
    "r3k3/8/8/8/8/8/8/R3K1r1",
    "4k3/8/8/8/8/8/4r3/4K3",
    "4k3/4p3/8/8/8/8/4r3/3QK3",
    "4k3/8/8/8/7b/8/8/4K3",
    "4k3/pppppppp/8/8/8/8/8/r3K3",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR",
    "4k3/8/8/8/8/8/2n5/R3K3",
    "8/8/8/8/8/8/1q6/K1k5",
    "6k1/8/8/8/8/8/6p1/5K2",
    "6k1/8/8/8/8/5b2/8/3K4",
    "3r2k1/8/8/8/8/8/8/3K4",
    "3r2k1/8/8/8/8/8/2B5/3K4",
    "6k1/5ppp/8/8/8/8/5PPP/3r2K1",
    "6k1/b5pp/8/8/8/8/6PP/6K1",
    "6k1/6pp/8/8/8/8/r5PP/1r4K1",
    "2k5/8/8/8/8/2q5/8/K7",
};
constexpr uint16_t kHalfMoves = 21;

// A root with analysis data of its own. Its black men other than the king are tracked as blocked
// figures (at most eight); the reply asked about is the first black pawn's step.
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
        TThreadAnalysisData& data = *node.analysisData;
        data.m_ucTrackedFigureCount = 0;
        for (Square s = 0; s < 64; ++s) {
            const PieceCode c = node.squares[s];
            if (IsBlackPawnCode(c) && pawn == kNoSquare)
                pawn = s;
            if (IsBlackPiece(c) && c != BLACK_KING && data.m_ucTrackedFigureCount < 8)
                data.m_aucTrackedFigureSquares[data.m_ucTrackedFigureCount++] = s;
        }
        from = pawn != kNoSquare ? pawn : node.BlackKingSquare();
        to = from >= 8 ? static_cast<Square>(from - 8) : from;
    }

    TOwnedChessboard board;
    Square pawn = kNoSquare;
    Square from = 0, to = 0;
};

std::vector<std::unique_ptr<TBenchNode>> MakeNodes()
{
    std::vector<std::unique_ptr<TBenchNode>> nodes;
    for (const char* placement : kPositions)
        nodes.push_back(std::make_unique<TBenchNode>(placement));
    return nodes;
}

void BM_TestBlackPawnPromotion(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) {
        const Square s = n.pawn != kNoSquare ? n.pawn : n.board->BlackKingSquare();
        return TestBlackPawnPromotion(*n.board, FileOf(s), RankOf(s));
    });
}
BENCHMARK(BM_TestBlackPawnPromotion);

void BM_CountBlackKingStepsToCentre(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) { return CountBlackKingStepsToCentre(*n.board); });
}
BENCHMARK(BM_CountBlackKingStepsToCentre);

void BM_CanWhiteEscapeCheck(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) { return CanWhiteEscapeCheck(*n.board); });
}
BENCHMARK(BM_CanWhiteEscapeCheck);

void BM_CheckBlockedFigureMobility(benchmark::State& state)
{
    TimeOverTable(state, MakeNodes(), [](TBenchNode& n) { return CheckBlockedFigureMobility(*n.board, n.from, n.to); });
}
BENCHMARK(BM_CheckBlockedFigureMobility);

}  // namespace
