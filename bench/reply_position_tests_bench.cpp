// The reply position tests that the verified reply-list builders ask once per legal Black reply,
// each timed over a fixed table of reply positions: the positions after every legal Black move
// (White to move) and after every legal White move (Black to move) of a few middle and end games.
// The counter per_call is the time of one call averaged over the table; allocations counts the
// heap allocations of the timed loop.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_count.h"
#include "bench/bench_roots.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/position/black_promotion_tests.h"
#include "heuristics/position/king_escape_tests.h"
#include "heuristics/position/material_reply_tests.h"
#include "problems/chess_problem.h"
#include "search/probes/short_mate_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr std::array<const char*, 6> kBasePositions = {
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1",  // a quiet middle game
    "6k1/5ppp/8/8/8/8/5PPP/R5K1",                                   // the back rank
    "8/8/8/8/8/2k5/1pp5/4K2R",                                      // black pawns on the second rank
    "4k3/8/8/8/8/8/1p4p1/R3K3",                                     // two pawns about to promote
    "r5k1/5ppp/8/3q4/8/2N5/5PPP/R2Q2K1",                            // queens and rooks
    "7k/6pp/8/8/3n4/8/1b4PP/2R3K1",                                 // minor pieces
};
constexpr uint16_t kTask = 21;
constexpr size_t kTableSize = 64;

// One problem for every table position: the registers and the position counter.
struct TBenchProblem : TRegisterBenchProblem {
    TBenchProblem()
    {
        problem->m_shOriginalPlies = kTask;
        problem->m_shPlies = kTask;
    }
};

TBenchProblem& Problem()
{
    static TBenchProblem shared;
    return shared;
}

// A root with analysis data of its own on the given squares, `halfMoves` left.
std::unique_ptr<TOwnedChessboard> MakeRoot(const uint8_t* squares, uint16_t halfMoves)
{
    auto root = std::make_unique<TOwnedChessboard>();
    for (int s = 0; s < 64; ++s)
        if (squares[s])
            PutPiece(**root, static_cast<Square>(s), squares[s]);
    SetUpPosition(**root, true);
    (*root)->problem = Problem().problem.get();
    (*root)->taskHalfMoves = kTask;
    (*root)->halfMovesLeft = halfMoves;
    (*root)->heuristics = 0;
    (*root)->heuristicsKey = 0;
    (*root)->relaxationStage = 1;
    return root;
}

// The positions after every legal move of the side to move in the base positions, `halfMoves`
// left before the move, up to kTableSize of them.
std::vector<std::unique_ptr<TOwnedChessboard>> MakeTable(uint16_t halfMoves)
{
    std::vector<std::unique_ptr<TOwnedChessboard>> table;
    for (const char* placement : kBasePositions) {
        uint8_t squares[64];
        ParseFENPlacement(placement, squares);
        const auto base = MakeRoot(squares, halfMoves);
        TMove moves[kMaxSideMoves];
        const bool white = (*base)->IsWhiteToMove();
        const int count = white ? GenerateAllWhiteMoves(**base, moves) : GenerateAllBlackMoves(**base, moves);
        for (int i = 0; i < count && table.size() < kTableSize; ++i) {
            TChessboard& child = NextNodeSlot(**base);
            const uint8_t made = white ? MakeWhiteMove(child, moves[i]) : MakeBlackMove(child, moves[i]);
            if (made == kMoveMade)
                table.push_back(MakeRoot(child.squares, static_cast<uint16_t>(halfMoves - 1)));
        }
    }
    return table;
}

// White to move after a Black reply, and Black to move after a White move.
std::vector<std::unique_ptr<TOwnedChessboard>>& WhiteToMoveTable()
{
    static auto table = MakeTable(kTask + 1);
    return table;
}
std::vector<std::unique_ptr<TOwnedChessboard>>& BlackToMoveTable()
{
    static auto table = MakeTable(kTask);
    return table;
}

// Runs `ask` once per position per iteration, the registers emptied before each iteration.
template <typename Ask>
void TimeOverTable(benchmark::State& state, std::vector<std::unique_ptr<TOwnedChessboard>>& table, Ask ask)
{
    uint64_t allocations = 0;
    uint64_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Problem().ClearRegister();
        const uint64_t positions = Problem().Positions();
        const uint64_t heap = HeapAllocationCount();
        state.ResumeTiming();
        for (const auto& n : table)
            benchmark::DoNotOptimize(ask(**n));
        state.PauseTiming();
        allocations = HeapAllocationCount() - heap;
        nodes = Problem().Positions() - positions;
        state.ResumeTiming();
    }
    state.counters["positions"] = static_cast<double>(table.size());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(table.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TryShortMateProbe(benchmark::State& state)
{
    auto& table = WhiteToMoveTable();
    uint64_t depthSum = 0, found = 0;
    TimeOverTable(state, table, [&](TChessboard& node) {
        node.analysisData->m_usShortMateProbeDepth = 0;
        const uint8_t code = TryShortMateProbe(node);
        depthSum += node.analysisData->m_usShortMateProbeDepth;
        found += code != 0;
        return code;
    });
    state.counters["depth"] = benchmark::Counter(static_cast<double>(depthSum) / static_cast<double>(table.size()),
        benchmark::Counter::kAvgIterations);
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TryShortMateProbe)->Unit(benchmark::kMicrosecond);

void BM_FindBlackMaterialWinningReplies(benchmark::State& state)
{
    const int halfMoves = static_cast<int>(state.range(0));
    TMove list[kMaxMoves];
    TimeOverTable(state, BlackToMoveTable(),
        [&](TChessboard& node) { return FindBlackMaterialWinningReplies(node, halfMoves, 2, 0, list); });
}
BENCHMARK(BM_FindBlackMaterialWinningReplies)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_DoesBlackHoldOut(benchmark::State& state)
{
    const int halfMoves = static_cast<int>(state.range(0));
    TimeOverTable(state, WhiteToMoveTable(), [&](TChessboard& node) { return DoesBlackHoldOut(node, halfMoves); });
}
BENCHMARK(BM_DoesBlackHoldOut)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_AssessBlackPromotionOnFile(benchmark::State& state)
{
    TimeOverTable(state, WhiteToMoveTable(), [](TChessboard& node) {
        // The file of the first black pawn on the second rank, else the a-file.
        Square promotion = 0;
        for (Square s = 8; s < 16; ++s)
            if (IsBlackPawnCode(node.squares[s])) {
                promotion = static_cast<Square>(s - 8);
                break;
            }
        return AssessBlackPromotionOnFile(node, promotion, 1);
    });
}
BENCHMARK(BM_AssessBlackPromotionOnFile)->Unit(benchmark::kNanosecond);

}  // namespace
