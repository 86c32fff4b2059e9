// The threat sources of the forced-mate candidate sets, each timed over a fixed table of
// White-to-move positions: the positions after every legal Black move of a few endgames with
// mating nets, batteries, loose black officers and lone black queens. The counter per_call is the
// time of one call averaged over the table; added counts the moves appended per pass over the
// table; allocations the heap allocations of the timed loop. The root stage is timed once per
// position of the table, which stands in for the roots.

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
#include "ffm/ffm_threat_sources.h"
#include "problems/chess_problem.h"
#include "search/probes/threat_moves.h"

namespace {

// Black to move in each.
constexpr std::array<const char*, 8> kBasePositions = {
    "6k1/5ppp/8/8/8/8/1R3PPP/6K1",      // the back rank
    "7k/6pp/8/8/3r4/8/2B2PPP/R5K1",     // a rook to take, a bishop behind
    "1k6/ppp1r3/8/3N4/8/8/8/4R1K1",     // a loose rook near the king
    "7k/8/5K2/8/2n5/8/1N6/8",           // a knight against a cornered king
    "6k1/5pp1/6np/8/3B4/8/5PPP/3Q2K1",  // a knight near the king, queen and bishop
    "q6k/8/8/8/8/2N5/1B3PPP/R5K1",      // a lone black queen
    "r4rk1/5ppp/8/8/8/8/1Q3PPP/1R4K1",  // heavy pieces on both sides
    "4k3/8/4K3/8/8/8/8/R7",             // king and rook against the king
};
constexpr uint16_t kTask = 9;

struct TTable {
    TChessProblem problem;
    std::vector<std::unique_ptr<TOwnedChessboard>> nodes;
};

// The positions after every legal Black move of the base positions, White to move.
TTable& Table()
{
    static const std::unique_ptr<TTable> table = [] {
        auto t = std::make_unique<TTable>();
        for (const char* placement : kBasePositions) {
            TOwnedChessboard base;
            SetUpBenchRoot(*base, t->problem, placement, kTask, kTask - 1);
            TMove moves[kMaxSideMoves];
            const int count = GenerateAllBlackMoves(*base, moves);
            for (int i = 0; i < count; ++i) {
                TChessboard& child = NextNodeSlot(*base);
                if (MakeBlackMove(child, moves[i]) != kMoveMade)
                    continue;
                auto node = std::make_unique<TOwnedChessboard>(child);
                (*node)->parent = nullptr;
                t->nodes.push_back(std::move(node));
            }
        }
        return t;
    }();
    return *table;
}

void TimeSource(benchmark::State& state, ListSource source) { TimeListSource(state, Table().nodes, source); }

uint8_t CollectPlain(TChessboard& node, uint8_t /*count*/, TMove* list) { return CollectWhiteThreatMoves(node, list); }

BENCHMARK_CAPTURE(TimeSource, CollectPlain, CollectPlain)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AppendWhiteThreatMoves, AppendWhiteThreatMoves)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, GenerateMateThreatMoves, GenerateMateThreatMoves)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, GenerateFfmThreats1, GenerateFfmThreats1)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, GenerateFfmThreats1Verified, GenerateFfmThreats1Verified)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, GenerateFfmThreats4, GenerateFfmThreats4)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, GenerateFfmThreats5, GenerateFfmThreats5)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, GenerateFfmThreats7, GenerateFfmThreats7)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, GenerateFfmThreats8, GenerateFfmThreats8)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, GenerateFfmThreats9, GenerateFfmThreats9)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, FindFfmThreats3, FindFfmThreats3)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, FindFfmThreats1, FindFfmThreats1)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, FindFfmThreats9Verified, FindFfmThreats9Verified)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AddMateThreateningCaptures, AddMateThreateningCaptures)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AddMateThreateningCapturesFind, AddMateThreateningCapturesFind)
    ->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AddMateThreateningPawnMoves, AddMateThreateningPawnMoves)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AddMateThreateningBishopMoves, AddMateThreateningBishopMoves)
    ->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AddQueenAndCheckerCaptures, AddQueenAndCheckerCaptures)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AddCapturesNearBlackKing, AddCapturesNearBlackKing)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AddBlackQueenCaptures, AddBlackQueenCaptures)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(TimeSource, AddRootThreatMoves, AddRootThreatMoves)->Unit(benchmark::kNanosecond);

}  // namespace
