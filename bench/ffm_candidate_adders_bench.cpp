// The candidate adders of the forced-mate generators, each timed over a fixed table of
// White-to-move positions: the positions after every legal Black move of a few endgames with
// pawns near promotion, batteries against the black king and Black checks. The counter per_call
// is the time of one call averaged over the table; added counts the moves appended per pass over
// the table; allocations the heap allocations of the timed loop.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_roots.h"
#include "bench/list_source_timing.h"
#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/position/ffm_candidate_adders.h"
#include "problems/chess_problem.h"

namespace {

// Black to move in each.
constexpr std::array<const char*, 10> kBasePositions = {
    "6k1/1P3ppp/8/3N4/8/8/5PPP/R5K1",  // a pawn on the seventh, the back rank
    "r3k3/2P1P3/8/8/8/8/5PPP/R3R1K1",  // two pawns on the seventh
    "kb6/8/8/N7/3b4/8/8/R5K1",         // a rook behind a knight on the king's file
    "7k/8/5N2/8/8/2B5/8/q5K1",         // a bishop behind a knight, a black queen to check
    "4k3/8/3PP3/8/8/8/r7/6K1",         // pawns on the sixth, a rook to check
    "1k6/8/P1P5/8/8/8/2r5/4K3",        // pawns on the sixth, a rook to check
    "r5k1/1P4pp/8/8/8/8/6PP/1q4K1",    // a pawn on the seventh, queen checks
    "6k1/5ppp/2P5/8/8/1b6/1n6/R3K2R",  // a pawn on the sixth, minor pieces to check
    "4k3/1P6/8/8/8/8/3q4/6K1",         // a pawn on the seventh against a checking queen
    "r3k3/6P1/2P5/8/8/8/8/4K2R",       // pawns on the sixth and seventh, rook checks
};
constexpr uint16_t kTask = 21;

struct TTable {
    TChessProblem problem;
    std::vector<std::unique_ptr<TOwnedChessboard>> nodes;
};

// The positions after every legal Black move of the base positions, White to move.
TTable& Table(bool inCheckOnly)
{
    static auto build = [](bool checks) {
        auto table = std::make_unique<TTable>();
        for (const char* placement : kBasePositions) {
            TOwnedChessboard base;
            SetUpBenchRoot(*base, table->problem, placement, kTask, kTask - 1);
            TMove moves[kMaxSideMoves];
            const int count = GenerateAllBlackMoves(*base, moves);
            for (int i = 0; i < count; ++i) {
                TChessboard& child = NextNodeSlot(*base);
                if (MakeBlackMove(child, moves[i]) != kMoveMade || (checks && !IsCheckCode(child.whiteKingCheck)))
                    continue;
                auto node = std::make_unique<TOwnedChessboard>(child);
                (*node)->parent = nullptr;
                table->nodes.push_back(std::move(node));
            }
        }
        return table;
    };
    static const std::unique_ptr<TTable> all = build(false);
    static const std::unique_ptr<TTable> checks = build(true);
    return inCheckOnly ? *checks : *all;
}

void TimeAdder(benchmark::State& state, TTable& table, ListSource adder) { TimeListSource(state, table.nodes, adder); }

void BM_AddWhitePromotionMoves(benchmark::State& state) { TimeAdder(state, Table(false), AddWhitePromotionMoves); }
BENCHMARK(BM_AddWhitePromotionMoves)->Unit(benchmark::kNanosecond);

void BM_AddBatterySliderMoves(benchmark::State& state) { TimeAdder(state, Table(false), AddBatterySliderMoves); }
BENCHMARK(BM_AddBatterySliderMoves)->Unit(benchmark::kNanosecond);

void BM_AddCheckOrPromotionEvasions(benchmark::State& state)
{
    TimeAdder(state, Table(true), AddCheckOrPromotionEvasions);
}
BENCHMARK(BM_AddCheckOrPromotionEvasions)->Unit(benchmark::kNanosecond);

void BM_AddPawnAdvancesThreateningPromotionCheck(benchmark::State& state)
{
    TimeAdder(state, Table(false), AddPawnAdvancesThreateningPromotionCheck);
}
BENCHMARK(BM_AddPawnAdvancesThreateningPromotionCheck)->Unit(benchmark::kNanosecond);

}  // namespace
