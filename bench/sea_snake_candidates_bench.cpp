// GenerateWhiteCandidates on a fixed sea-snake position with a hand-set record: cold, where the
// node below the root builds its region on demand (a black pawn took a white knight), and warm,
// where the root finds its region in the cache. Counter: moves written per call. (The make-move
// routines count no nodes, so child nodes made are not counted here.)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// Black's pawns are locked by White's; the bishop on d5 shuttles to c6; the king aims at e3. The
// knight on c5 is there to be taken by the b6 pawn in the cold line.
constexpr const char* kSnakePosition = "7k/p5p1/Pp3pPp/1PNb1P1P/8/8/8/1K6";
constexpr uint16_t kHalfMoves = 21;
constexpr Square kS1 = 35, kS2 = 42, kS3 = 20;  // d5, c6, e3

struct TBenchRoot {
    TBenchRoot()
    {
        uint8_t squares[64];
        ParseFENPlacement(kSnakePosition, squares);
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(*root, static_cast<Square>(s), squares[s]);
        SetUpPosition(*root, true);
        problem->m_shOriginalPlies = static_cast<int16_t>(kHalfMoves);
        problem->m_shPlies = kHalfMoves;
        root->problem = problem.get();
        root->taskHalfMoves = kHalfMoves;
        root->halfMovesLeft = kHalfMoves;
        uint8_t* snake = root->analysisData->m_aucSeaSnakeSquares;
        snake[0] = kS1;
        snake[1] = kS2;
        snake[2] = kS3;
        snake[3] = kNoSquare;
        root->analysisData->m_ucSeaSnakeExtra = root->squares[kS1];
        root->analysisData->m_ausPlyValue[0] = 2;
        root->heuristics = SH_SEASNAKE;
        root->heuristicsKey = ComputeHeuristicsKey(*root);
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

void BM_GenerateWhiteCandidatesCold(benchmark::State& state)
{
    TBenchRoot r;
    // Kb1-c1, b6xc5: the node after it rebuilds its region and gets it under GetOrCreate.
    TChessboard& white = NextNodeSlot(*r.root);
    TMove kingMove = MakeMove(1, 2);
    MakeWhiteMove(white, kingMove);
    TChessboard& node = NextNodeSlot(white);
    TMove capture = MakeMove(41, 34);
    MakeBlackMove(node, capture);
    const TChessboard saved = node;
    TMove moves[kMaxMoves];
    uint64_t written = 0, calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RegionCacheOf(r.problem.get())->Clear();
        node = saved;
        state.ResumeTiming();
        uint8_t out[2] = {0, 0};
        GenerateWhiteCandidates(node, out, moves);
        written += out[0];
        ++calls;
    }
    state.counters["moves"] = static_cast<double>(written) / static_cast<double>(calls ? calls : 1);
}
BENCHMARK(BM_GenerateWhiteCandidatesCold)->Unit(benchmark::kMillisecond);

void BM_GenerateWhiteCandidatesWarm(benchmark::State& state)
{
    TBenchRoot r;
    // One region for the root: the squares of the first three ranks.
    uint8_t table[64];
    std::memset(table, kRegionClosed, sizeof table);
    for (int s = 0; s < 24; ++s)
        table[s] = kRegionOpen;
    RouteCache routes;
    RegionCacheOf(r.problem.get())->InsertOrUpdate(*r.root, table, kS1, kS2, kS3, routes);
    const TChessboard saved = *r.root;
    TMove moves[kMaxMoves];
    uint64_t written = 0, calls = 0;
    for (auto _ : state) {
        *r.root = saved;
        uint8_t out[2] = {0, 0};
        GenerateWhiteCandidates(*r.root, out, moves);
        written += out[0];
        ++calls;
    }
    state.counters["moves"] = static_cast<double>(written) / static_cast<double>(calls ? calls : 1);
}
BENCHMARK(BM_GenerateWhiteCandidatesWarm);

}  // namespace
