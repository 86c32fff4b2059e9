// The ordering's tree search deepened over 1, 3, 5, ... half-moves on every sample mate in at
// most three (time per problem; the register's entries afterwards as a counter), with and without
// a move tree; and the king march's step choice over a region where no leaf qualifies, with 62
// half-moves left (its depth loop runs the depths 1 to 31).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/chessboard.h"
#include "board/move_tree.h"
#include "board/setup.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/position/region_king_steps.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/epd.h"
#include "search/tree_search.h"
#include "threads/thread_analysis_data.h"

namespace {

struct TBenchRoot {
    TBenchRoot(const uint8_t* squares, uint16_t halfMoves)
    {
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(*root, static_cast<Square>(s), squares[s]);
        SetUpPosition(*root, true);
        problem->m_shOriginalPlies = static_cast<int16_t>(halfMoves);
        problem->m_shPlies = static_cast<int16_t>(halfMoves);
        root->problem = problem.get();
        root->taskHalfMoves = halfMoves;
        root->halfMovesLeft = halfMoves;
        root->heuristics = 0;
        root->heuristicsKey = 0;
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

// The sample's mates in at most three moves, in file order.
const std::vector<TEpdProblem>& ShortSampleMates()
{
    static const std::vector<TEpdProblem> mates = [] {
        std::vector<TEpdProblem> out;
        std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd");
        for (std::string line; std::getline(in, line);) {
            if (IsEpdSkipLine(line))
                continue;
            TEpdProblem epd = ParseEpdLine(line);
            if (epd.mateMoves >= 1 && epd.mateMoves <= 3)
                out.push_back(std::move(epd));
        }
        return out;
    }();
    return mates;
}

void BM_SolveWhiteToMoveWithTree(benchmark::State& state)
{
    const auto& mates = ShortSampleMates();
    const size_t index = static_cast<size_t>(state.range(0));
    if (index >= mates.size()) {
        state.SkipWithError("no such problem");
        return;
    }
    const TEpdProblem& epd = mates[index];
    const bool withTree = state.range(1) != 0;
    const uint16_t halfMoves = static_cast<uint16_t>(2 * epd.mateMoves - 1);
    int64_t entries = 0;
    int mated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TBenchRoot r(epd.squares, halfMoves);
        TMoveTreeNode tree;
        state.ResumeTiming();
        int8_t answer = 0;
        for (uint16_t depth = 1; depth <= halfMoves && answer != 1; depth += 2) {
            r.root->analysisData->m_usTreeStepStart = static_cast<uint16_t>(halfMoves - depth);
            r.root->analysisData->m_usTreeStepDepth = depth;
            TMove out{};
            answer = SolveWhiteToMoveWithTree(*r.root, depth, &out, true, withTree ? &tree : nullptr);
        }
        mated = answer == 1;
        entries = r.problem->m_regTemporary.GetElementsIn();
    }
    state.SetLabel(epd.id);
    state.counters["mate"] = mated;
    state.counters["registerEntries"] = static_cast<double>(entries);
}
BENCHMARK(BM_SolveWhiteToMoveWithTree)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 19, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A closed 6 x 6 region (b2-g7, 36 squares) without distance values, so that no leaf of the
// walk qualifies and every depth runs to its end. The walk of a depth is stopped after 10 s
// ("stopped" counter) rather than left to run away.
struct TOpenRegion {
    TOpenRegion() : r(Squares(), 62)
    {
        TThreadAnalysisData& data = *r.root->analysisData;
        data.m_aucSeaSnakeSquares[1] = kNoSquare;
        // f6: four king steps from b2, so that with 62 half-moves left the parity asks for the walk.
        data.m_aucSeaSnakeSquares[2] = MakeSquare(5, 5);
        std::memset(entry.tables.region, kRegionClosed, sizeof entry.tables.region);
        for (int f = 1; f <= 6; ++f)
            for (int rk = 1; rk <= 6; ++rk) {
                const Square s = MakeSquare(f, rk);
                entry.tables.region[s] = kRegionOpen;
                entry.tables.squares[entry.tables.count++] = s;
            }
        // No distance values, not even the white king's: its route is searched.
    }
    static const uint8_t* Squares()
    {
        static uint8_t squares[64] = {};
        squares[MakeSquare(1, 1)] = WHITE_KING;
        squares[MakeSquare(7, 7)] = BLACK_KING;
        return squares;
    }

    TBenchRoot r;
    KingRegionEntry entry;
};

// Stops the problem's search after `limit` unless the run ends first, so that a walk that runs
// away ends the benchmark instead of the machine's time.
class TStopGuard {
public:
    TStopGuard(TChessProblem& problem, std::chrono::milliseconds limit)
        : m_thread(platform::StartThread([this, &problem, limit] {
              const uint64_t end =
                  platform::SteadyNanoseconds() + static_cast<uint64_t>(std::chrono::nanoseconds(limit).count());
              while (!m_bDone.load() && platform::SteadyNanoseconds() < end)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (!m_bDone.load()) {
                  m_bStopped = true;
                  problem.m_ctl.StopAll();
              }
          }))
    {}
    ~TStopGuard() { Finish(); }
    void Finish()
    {
        m_bDone = true;
        m_thread->Join();
    }
    bool Stopped() const { return m_bStopped.load(); }

private:
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bStopped{false};
    std::unique_ptr<platform::Thread> m_thread;
};

constexpr std::chrono::milliseconds kWalkLimit{10000};

void BM_FindRegionKingStepDepth(benchmark::State& state)
{
    TOpenRegion region;
    const uint8_t depth = static_cast<uint8_t>(state.range(0));
    bool stopped = false;
    for (auto _ : state) {
        TStopGuard guard(*region.r.problem, kWalkLimit);
        benchmark::DoNotOptimize(
            FindRegionKingStep(*region.r.root, depth, MakeSquare(1, 1), region.entry, {}, MakeSquare(5, 5), nullptr));
        guard.Finish();
        stopped = guard.Stopped();
    }
    state.counters["stopped"] = stopped;
}
BENCHMARK(BM_FindRegionKingStepDepth)->DenseRange(1, 12, 1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChooseKingRegionStepNoLeaf(benchmark::State& state)
{
    TOpenRegion region;
    uint8_t march = 0;
    Square step = kNoSquare;
    bool stopped = false;
    for (auto _ : state) {
        TStopGuard guard(*region.r.problem, kWalkLimit);
        uint8_t pawnOnRoute = 0;
        march = ChooseKingRegionStep(*region.r.root, &region.entry, pawnOnRoute, &step);
        guard.Finish();
        stopped = guard.Stopped();
    }
    state.counters["march"] = march;
    state.counters["step"] = step;
    state.counters["stopped"] = stopped;
}
BENCHMARK(BM_ChooseKingRegionStepNoLeaf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
