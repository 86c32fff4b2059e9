// The progress callback that every search thread calls at its progress points: a call dropped
// by the 500 ms throttle, and a full report that rebuilds a line of 288 moves.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/fen.h"
#include "board/setup.h"
#include "gui/progress_panel.h"
#include "gui/view_state.h"
#include "platform/clock.h"
#include "problems/problem_collection.h"
#include "threads/root_chessboard.h"

namespace {

constexpr uint16_t kLongTask = 299;

// A task of 299 half-moves, shown, and a line of nodes from its start board as deep as the
// task: the kings walk to and fro.
struct TLongLine {
    TChessProblem* problem = nullptr;
    std::vector<TChessboard> nodes;

    TLongLine()
    {
        auto owned = std::make_unique<TChessProblem>();
        owned->m_nNumber = 1;
        owned->m_shPlies = kLongTask;
        TChessboard& start = *owned->m_pStartBoard;
        bool castling = false;
        bool enPassant = false;
        ParseFEN(start, "4k3/8/8/8/8/8/8/4K2R w - - 0 1", castling, enPassant);
        start.halfMovesLeft = start.taskHalfMoves = kLongTask;
        TrySetUpPosition(start, true);
        start.problem = owned.get();
        problem = owned.get();
        auto& problems = OpenCollection().m_mapProblems;
        problems[1] = std::move(owned);
        SetCurrentProblem(problems.find(1));
        nodes.resize(kLongTask);
        const TChessboard* parent = &start;
        for (uint16_t i = 0; i < kLongTask; ++i) {
            TChessboard& node = nodes[i];
            node = *parent;
            node.parent = const_cast<TChessboard*>(parent);
            const bool white = parent->IsWhiteToMove();
            const bool out = (i / 2) % 2 == 0;
            const Square home = white ? MakeSquare(4, 0) : MakeSquare(4, 7);
            const Square away = white ? MakeSquare(3, 0) : MakeSquare(3, 7);
            node.lastMove = out ? MakeMove(home, away) : MakeMove(away, home);
            node.halfMovesLeft = static_cast<uint16_t>(parent->halfMovesLeft - 1);
            parent = &node;
        }
    }
    ~TLongLine()
    {
        OpenCollection().m_mapProblems.clear();
        CurrentProblem = OpenCollection().m_mapProblems.end();
    }
    TChessboard& Deepest() { return nodes.back(); }
};

// The call right after a report: it must leave at the time test.
void BM_ProgressThrottled(benchmark::State& state)
{
    platform::FakeClock clock(1000000);
    const platform::Clock* previous = platform::InstallClock(&clock);
    ResetProgressPanel();
    TLongLine line;
    OnSearchProgress(&line.Deepest(), 0);
    for (auto _ : state)
        OnSearchProgress(&line.Deepest(), 0);
    platform::InstallClock(previous);
}
BENCHMARK(BM_ProgressThrottled);

// A full report: the clock moves past the throttle before each call.
void BM_ProgressFullReport(benchmark::State& state)
{
    platform::FakeClock clock(1000000);
    const platform::Clock* previous = platform::InstallClock(&clock);
    ResetProgressPanel();
    TLongLine line;
    for (auto _ : state) {
        clock.Advance(kProgressThrottleMs);
        OnSearchProgress(&line.Deepest(), 0);
    }
    state.counters["entries"] = static_cast<double>(CurrentLine.size());
    platform::InstallClock(previous);
}
BENCHMARK(BM_ProgressFullReport);

}  // namespace
