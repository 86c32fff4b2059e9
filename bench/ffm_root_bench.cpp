// The forced-mate roots at the depths of a solve: for each sample problem of two moves or more and
// each FfmType 2 to 9, the root dispatch on every legal first move, with the heuristic set
// {SH_FINDFORCEDMATE} and FfmWithOtherHeuristics 1, 0 and -1, without the log. Counters: the
// node-search entries of one pass (`nodes`), the first moves answered 1 (`mates`), and beside them
// the exact search's node total and key count for the same problem (what the bench solver prints).
// The placement alone is read: castling rights are those the pieces at home allow, and an
// en-passant field is left out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "ffm/ffm_root_analysis.h"
#include "heuristics/heuristic_flags.h"
#include "problems/epd.h"
#include "solve/key_search.h"
#include "threads/console_output.h"
#include "threads/thread_analysis_data.h"

#include "bench_roots.h"

namespace {

struct TRootBenchProblem {
    std::string id;
    std::string placement;
    TKeySearchPosition task;
    // The exact search's figures, found once; -1 until then.
    int64_t exactNodes = -1;
    int64_t exactKeys = -1;
};

// The exact search of the problem, run once, with its console lines discarded.
void FindExactFigures(TRootBenchProblem& problem)
{
    if (problem.exactNodes >= 0)
        return;
    const TConsoleWriter previous = SetConsoleWriter(&DiscardConsoleText);
    const TKeySearchResult exact = FindKeys(problem.task, {});
    SetConsoleWriter(previous);
    problem.exactNodes = static_cast<int64_t>(exact.nodes);
    problem.exactKeys = static_cast<int64_t>(exact.keys.size());
}

std::vector<TRootBenchProblem> SampleProblems()
{
    std::vector<TRootBenchProblem> problems;
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd");
    for (std::string line; std::getline(in, line);) {
        if (IsEpdSkipLine(line))
            continue;
        const TEpdProblem epd = ParseEpdLine(line);
        if (epd.mateMoves < 2)
            continue;  // a root runs from more than one half-move left
        TRootBenchProblem p{epd.id, epd.position.substr(0, epd.position.find(' ')), {}};
        std::copy(std::begin(epd.squares), std::end(epd.squares), p.task.squares);
        std::copy(std::begin(epd.castling), std::end(epd.castling), p.task.castling);
        p.task.enPassant = epd.enPassant;
        p.task.mateMoves = epd.mateMoves;
        problems.push_back(p);
    }
    return problems;
}

void BM_FfmRootDispatch(benchmark::State& state, TRootBenchProblem& problem, uint8_t type)
{
    const auto h = static_cast<uint16_t>(2 * problem.task.mateMoves - 1);
    TRegisterBenchRoot bench(problem.placement.c_str(), h, h);
    TChessboard& root = *bench.root;
    TThreadAnalysisData& data = *root.analysisData;
    root.heuristics = SH_FINDFORCEDMATE;
    data.FfmType = type;
    TMove moves[kMaxMoves];
    const uint8_t count = ListLegalWhiteMoves(root, moves);
    uint64_t nodes = 0, mates = 0;
    for (auto _ : state) {
        const uint64_t before = data.m_ullFfmNodeCount;
        mates = 0;
        for (const int8_t mode : {int8_t{1}, int8_t{0}, int8_t{-1}}) {
            data.FfmWithOtherHeuristics = mode;
            bench.ClearRegister();
            root.heuristicsKey = ComputeHeuristicsKey(root);
            for (uint8_t i = 0; i < count; ++i) {
                data.m_FfmPresetMove = moves[i];
                mates += FfmRootDispatch(root) == 1;
            }
        }
        nodes = data.m_ullFfmNodeCount - before;
    }
    FindExactFigures(problem);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["mates"] = static_cast<double>(mates);
    state.counters["exact_nodes"] = static_cast<double>(problem.exactNodes);
    state.counters["exact_keys"] = static_cast<double>(problem.exactKeys);
}

const bool kRegistered = [] {
    static std::vector<TRootBenchProblem> problems = SampleProblems();
    for (TRootBenchProblem& problem : problems)
        for (uint8_t type = 2; type < kFfmTypeCount; ++type)
            benchmark::RegisterBenchmark(("BM_FfmRootDispatch/" + problem.id + "/type" + std::to_string(type)).c_str(),
                [&problem, type](benchmark::State& state) { BM_FfmRootDispatch(state, problem, type); })
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
