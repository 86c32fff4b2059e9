// One king-region table built at each sea-snake level on a fixed position (squares evaluated,
// route searches of the region squares, step depths run), and KingRegionCache::Find on a warm cache from 1, 2 and 4
// threads (calls per second, lock waits). The cache's entry count and bytes are counters too; it
// has no eviction during a run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/setup.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/ordering/region_tables.h"
#include "heuristics/position/region_king_steps.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// Black's pawns are locked by White's; the bishop on d6 shuttles to c7; the king aims at e3.
constexpr const char* kSnakePosition = "7k/p5p1/Pp3pPp/1P1b1P1P/8/8/8/1K6";  // bd5 as the snake
constexpr uint16_t kHalfMoves = 21;
constexpr Square kS1 = 35, kS2 = 42, kS3 = 20;  // d5, c6, e3

struct TBenchRoot {
    explicit TBenchRoot(const char* placement)
    {
        uint8_t squares[64];
        ParseFENPlacement(placement, squares);
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(*root, static_cast<Square>(s), squares[s]);
        SetUpPosition(*root, true);
        problem->m_shOriginalPlies = static_cast<int16_t>(kHalfMoves);
        problem->m_shPlies = kHalfMoves;
        root->problem = problem.get();
        root->taskHalfMoves = kHalfMoves;
        root->halfMovesLeft = kHalfMoves;
        root->heuristics = 0;
        root->heuristicsKey = 0;
        uint8_t* snake = root->analysisData->m_aucSeaSnakeSquares;
        snake[0] = kS1;
        snake[1] = kS2;
        snake[2] = kS3;
        snake[3] = kNoSquare;
        root->analysisData->m_ucSeaSnakeExtra = root->squares[kS1];
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

// One build per iteration on a cleared cache; the step depths are those of the built entry.
void RunRegionBuild(benchmark::State& state, TRegionTableBuilder build, TBenchRoot& r)
{
    uint8_t table[64];
    int depths = 0;
    int region = 0;
    for (auto _ : state) {
        RegionCacheOf(r.problem.get())->Clear();
        TSeaSnakeRecord record = SeaSnakeRecordOf(*r.root);
        RouteCache routes;
        benchmark::DoNotOptimize(build(*r.root, table, record, routes));
        state.PauseTiming();
        const auto entry = RegionCacheOf(r.problem.get())->Find(*r.root, kS1, kS2);
        region = entry ? entry->tables.count : 0;
        depths = SearchRegionKingStep(*r.root, entry.get(), record, FindRegionKingStep);
        state.ResumeTiming();
    }
    state.counters["route_searches"] = region;
    state.counters["step_depths"] = depths;
    state.counters["entries"] = static_cast<double>(RegionCacheOf(r.problem.get())->EntryCount());
    state.counters["bytes"] = static_cast<double>(RegionCacheOf(r.problem.get())->ByteCount());
}

void BM_BuildRegionSquareTable(benchmark::State& state)
{
    TBenchRoot r(kSnakePosition);
    RunRegionBuild(state, RegionTableBuilderOfLevel(static_cast<int8_t>(state.range(0))), r);
    // Every square but the three record squares is evaluated; each region square costs one route
    // search to the target.
    state.counters["evaluations"] = 61;
}
BENCHMARK(BM_BuildRegionSquareTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The build with tracked pieces at each level: the white pawns b5 and f5 are tracked, so 59
// squares take a route test.
void BM_BuildRegionSquareTableWithTrackedPieces(benchmark::State& state)
{
    const TRegionTableBuilder builders[] = {BuildRegionSquareTableWithTrackedPiecesLevel0,
        BuildRegionSquareTableWithTrackedPiecesLevel1, BuildRegionSquareTableWithTrackedPieces};
    TBenchRoot r(kSnakePosition);
    r.problem->m_mapTrackedSquares[static_cast<int8_t>(33)];  // b5
    r.problem->m_mapTrackedSquares[static_cast<int8_t>(37)];  // f5
    RunRegionBuild(state, builders[state.range(0)], r);
    state.counters["route_tests"] = 59;
}
BENCHMARK(BM_BuildRegionSquareTableWithTrackedPieces)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The warm cache the Find benchmark shares between its threads.
KingRegionCache g_warmCache;

void BM_KingRegionCacheFind(benchmark::State& state)
{
    TBenchRoot r(kSnakePosition);
    if (state.thread_index() == 0 && g_warmCache.EntryCount() == 0) {
        uint8_t table[64];
        std::memset(table, kRegionClosed, sizeof table);
        for (int s = 0; s < 24; ++s)
            table[s] = kRegionOpen;
        RouteCache routes;
        g_warmCache.InsertOrUpdate(*r.root, table, kS1, kS2, kS3, routes);
    }
    const uint64_t waitsBefore = KingRegionCacheMutex().Waits();
    int64_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_warmCache.Find(*r.root, kS1, kS2));
        ++calls;
    }
    state.SetItemsProcessed(calls);
    state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["lock_waits"] = static_cast<double>(KingRegionCacheMutex().Waits() - waitsBefore);
    if (state.thread_index() == 0) {
        state.counters["entries"] = static_cast<double>(g_warmCache.EntryCount());
        state.counters["bytes"] = static_cast<double>(g_warmCache.ByteCount());
    }
}
BENCHMARK(BM_KingRegionCacheFind)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

}  // namespace
