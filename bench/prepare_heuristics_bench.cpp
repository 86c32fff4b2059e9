// The heuristic set-up of every sample problem's root, each from a fresh set. The counters give
// the time per problem and the trial probes the set-ups ran.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/setup.h"
#include "heuristics/setup/heuristic_trials.h"
#include "heuristics/setup/prepare_heuristics.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "registers/aggregated_temporary_register.h"
#include "threads/thread_analysis_data.h"

namespace {

// Counts the trial probes and hands each to the probe that was in place.
std::atomic<uint64_t> g_trialProbes{0};
// Null until the benchmark installs CountingProbe, which calls it without a check, so it must be
// filled before any set-up runs.
TTrialProbe g_realProbe = nullptr;

// Passes the arguments and the result through unchanged, so the set-ups take the same decisions as
// without the counter.
uint8_t CountingProbe(TChessboard& node, uint16_t fromPlies, uint16_t toPlies, uint8_t flag)
{
    // Relaxed order is enough because only the total matters and no other data depends on the
    // counter.
    g_trialProbes.fetch_add(1, std::memory_order_relaxed);
    return g_realProbe(node, fromPlies, toPlies, flag);
}

// One sample problem's root under a problem of its own, with the problem's settings.
struct TSetupRoot {
    // Copies the pieces, half-moves and heuristic settings into objects of its own, so the runs
    // work on these and not on the loaded problem. A square value of 0 is empty. SetUpPosition
    // comes after the last PutPiece because it works on the completed placement.
    TSetupRoot(const TChessboard& start, const TChessProblem& source)
    {
        for (int s = 0; s < 64; ++s)
            if (start.squares[s])
                PutPiece(*root, static_cast<Square>(s), start.squares[s]);
        SetUpPosition(*root, true);
        const auto plies = static_cast<uint16_t>(source.m_shPlies);
        problem->m_regTemporary.SetHashTableSize(1u << 16, false);
        problem->m_regTemporary.SetCapacity(1u << 20);
        problem->m_shOriginalPlies = static_cast<int16_t>(plies);
        problem->m_shPlies = plies;
        problem->m_mapHeuristicSettings = source.m_mapHeuristicSettings;
        root->problem = problem.get();
        root->taskHalfMoves = plies;
        root->halfMovesLeft = plies;
        root->relaxationStage = 1;
    }
    // Clears the heuristics and their key first, otherwise a later iteration would start from the
    // previous one's result. The move table is also rebuilt on each run.
    void Run()
    {
        root->heuristics = 0;
        root->heuristicsKey = 0;
        TRootMoveTable table = {{0, {MakeMove(0, 0)}}};
        benchmark::DoNotOptimize(PrepareHeuristics(*root, table));
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

void BM_PrepareHeuristicsSample(benchmark::State& state)
{
    TProblemMap problems;
    ReadProblemFile(std::string(BRENNACK_SAMPLE_DIR) + "/sample.cp", problems, false);
    std::vector<std::unique_ptr<TSetupRoot>> roots;
    for (const auto& [number, problem] : problems)
        if (const TChessboard* start = problem->GetStartBoard())
            roots.push_back(std::make_unique<TSetupRoot>(*start, *problem));
    g_realProbe = SetTrialProbe(&CountingProbe);
    uint64_t probes = 0;
    for (auto _ : state) {
        // The counter is never reset; the difference gives the probes of this iteration alone, and
        // the last iteration's value is reported.
        const uint64_t before = g_trialProbes.load(std::memory_order_relaxed);
        for (auto& r : roots)
            r->Run();
        probes = g_trialProbes.load(std::memory_order_relaxed) - before;
    }
    // Puts the former probe back so that later benchmarks in the same program do not run through
    // the counter.
    SetTrialProbe(g_realProbe);
    const auto count = static_cast<double>(roots.size());
    state.counters["problems"] = count;
    state.counters["trial_probes"] = static_cast<double>(probes);
    // The rate is problems times iterations divided by time, then inverted to seconds per problem.
    // With 50 problems, 10 iterations and 2 seconds it is 250 per second, shown as 0.004 seconds.
    state.counters["per_problem"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrepareHeuristicsSample)->Unit(benchmark::kMillisecond);

}  // namespace
