// The searching board tests of the move ordering on fixed positions: the safe promotion (White
// and Black to move), Black's win of a piece within three half-moves, the sweeping rook with and
// without a proof by force, a bishop boxed in by pawns, and the locked position. Each call leaves
// the node as it found it, so one root serves every iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/setup.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/sweeping_rook.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "problems/chess_problem.h"

namespace {

// A root with its own analysis data under a problem of its own, as the search has it.
struct TBenchRoot {
    TBenchRoot(const char* placement, uint16_t halfMoves)
    {
        uint8_t squares[64];
        ParseFENPlacement(placement, squares);
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(*root, static_cast<Square>(s), squares[s]);
        SetUpPosition(*root, true);
        problem->m_shOriginalPlies = static_cast<int16_t>(halfMoves);
        problem->m_shPlies = halfMoves;
        root->problem = problem.get();
        root->taskHalfMoves = halfMoves;
        root->halfMovesLeft = halfMoves;
        root->heuristics = 0;
        root->heuristicsKey = 0;
        root->relaxationStage = 1;
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

// Kh1 Pc6 ka1 nd4: c6 steps to c7, and the knight neither reaches c8 nor checks.
constexpr const char* kPromoteWhite = "8/8/2P5/8/3n4/8/8/k6K";
// Ka1 Pc7 Pe6 kh1 ph3 pg4: every Black move leaves c7-c8.
constexpr const char* kPromoteBlack = "8/2P5/4P3/8/6p1/7p/8/K6k";
// Ka1 Rd4 Pb2 kc6 pe6 nf6 bg7: can Black win the rook on d4 within three half-moves?
constexpr const char* kWinPiece = "8/6b1/2k1pn2/8/3R4/8/1P6/K7";
// Ka1 Rd1 kh8 pa4 pd5: d5 falls at once, no proof needed.
constexpr const char* kSweepPlain = "7k/8/8/3p4/p7/8/8/K2R4";
// Kc7 Ra1 ka8 pa6 pb3 pc4: a6 is taken only after the proof by check.
constexpr const char* kSweepProof = "k7/2K5/p7/8/2p5/1p6/8/R7";
// Kc1 Bh1 Pg2 kh8 pg3: the bishop in the corner behind its stuck pawn.
constexpr const char* kTrappedBishop = "7k/8/8/8/8/6p1/6P1/2K4B";
// Ka1 Pg6 kh8 pg7 pe7 bf8: the black king shuttles between h8 and g8.
constexpr const char* kLocked = "5b1k/4p1p1/6P1/8/8/8/8/K7";

void BM_CanWhitePromoteSafely(benchmark::State& state)
{
    const bool white = state.range(0) != 0;
    TBenchRoot r(white ? kPromoteWhite : kPromoteBlack, white ? 9 : 8);
    bool answer = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(answer = CanWhitePromoteSafely(*r.root));
    state.counters["answer"] = answer;
}
BENCHMARK(BM_CanWhitePromoteSafely)->Arg(1)->Arg(0)->ArgName("whiteToMove");

void BM_CanBlackWinPieceWithin(benchmark::State& state)
{
    TBenchRoot r(kWinPiece, 8);
    bool answer = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(answer = CanBlackWinPieceWithin(*r.root, 27, 3));  // d4
    state.counters["answer"] = answer;
}
BENCHMARK(BM_CanBlackWinPieceWithin);

void BM_FindPawnWinForSweepingRook(benchmark::State& state)
{
    TBenchRoot r(state.range(0) != 0 ? kSweepProof : kSweepPlain, 9);
    int answer = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(answer = FindPawnWinForSweepingRook(*r.root));
    state.counters["answer"] = answer;
}
BENCHMARK(BM_FindPawnWinForSweepingRook)->Arg(0)->Arg(1)->ArgName("proof");

void BM_IsWhiteBishopTrapped(benchmark::State& state)
{
    TBenchRoot r(kTrappedBishop, 9);
    bool answer = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(answer = IsWhiteBishopTrapped(*r.root, 7));  // h1
    state.counters["answer"] = answer;
}
BENCHMARK(BM_IsWhiteBishopTrapped);

void BM_IsLockedPositionWithSingleBlackFlight(benchmark::State& state)
{
    TBenchRoot r(kLocked, 9);
    bool answer = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(answer = IsLockedPositionWithSingleBlackFlight(*r.root));
    state.counters["answer"] = answer;
}
BENCHMARK(BM_IsLockedPositionWithSingleBlackFlight);

}  // namespace
