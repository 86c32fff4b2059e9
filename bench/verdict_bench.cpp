// FindKeys over the verdict problems with the per-reply move verdict on and off. Each line
// reports the keys, the positions counted, the temporary registers' entries summed over the
// problems and the milliseconds of one pass over the file; every
// change to the verdict reruns it and quotes both lines.
//
// BM_MoveVerdictSections times single verdict calls, plain and logging, on a table of reply
// positions that reach the sections, one heuristic bit (or a few) each (argument -1 the whole
// table, otherwise one line of it), and counts the heap allocations per call, which must stay 0.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/bench_roots.h"
#include "bench/epd_tasks.h"
#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/epd.h"
#include "solve/key_search.h"
#include "support/notation.h"
#include "threads/console_output.h"
#include "threads/thread_analysis_data.h"

namespace {

std::vector<TKeySearchPosition> VerdictTasks() { return ReadEpdKeyTasks("verdict.epd"); }

void BM_FindKeysVerdict(benchmark::State& state, bool verdict, uint32_t heuristics = 0)
{
    const std::vector<TKeySearchPosition> tasks = VerdictTasks();
    if (tasks.empty()) {
        state.SkipWithError("no verdict problems");
        return;
    }
    TKeySearchLimits limits;
    limits.moveVerdicts = verdict;
    limits.heuristics = heuristics;
    // The solve's console lines would bury the report.
    const TConsoleWriter previous = SetConsoleWriter(&DiscardConsoleText);
    uint64_t nodes = 0, keys = 0, ms = 0;
    int64_t elements = 0;
    for (auto _ : state) {
        nodes = keys = 0;
        elements = 0;
        const uint64_t start = platform::TickCount();
        for (const TKeySearchPosition& task : tasks) {
            const TKeySearchResult result = FindKeys(task, limits);
            nodes += result.nodes;
            keys += result.keys.size();
            elements += result.registerElements;
        }
        ms = platform::TickCount() - start;
    }
    SetConsoleWriter(previous);
    state.counters["problems"] = static_cast<double>(tasks.size());
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["ms"] = static_cast<double>(ms);
    state.counters["register"] = static_cast<double>(elements);
}
BENCHMARK_CAPTURE(BM_FindKeysVerdict, on, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysVerdict, off, false)->Unit(benchmark::kMillisecond);
// The root's blocked figures listed, as the heuristic set-up lists them.
BENCHMARK_CAPTURE(BM_FindKeysVerdict, figure_unblock_on, true, SH_DONTLETFIGUREUNBLOCK)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysVerdict, figure_unblock_off, false, SH_DONTLETFIGUREUNBLOCK)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysVerdict, kings_near_on, true, SH_AREKINGSNEAR | SH_KEEPKINGNEARCORNER)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysVerdict, kings_near_off, false, SH_AREKINGSNEAR | SH_KEEPKINGNEARCORNER)
    ->Unit(benchmark::kMillisecond);

struct TVerdictCase {
    const char* placement;                    // Black to move
    uint16_t halfMoves;                       // even
    std::initializer_list<const char*> line;  // ends with the reply
    uint32_t set;
};

// clang-format off
const TVerdictCase kVerdictCases[] = {
    {"7k/3q4/8/8/8/8/8/K7", 6, {"d7d2"}, SH_KEYLINE},
    {"k7/8/8/8/8/2q5/8/7K", 6, {"c3f6"}, SH_KEYDIAGONAL},
    {"8/7k/8/1n6/8/8/8/K3Q3", 8, {"b5d4"}, SH_CAPTUREKNIGHT},
    {"7k/6pp/8/q7/4P3/8/8/4R2K", 8, {"a5e1"}, SH_KEYWHITEFIGURE},
    {"3q3k/8/8/8/8/8/1R6/K7", 8, {"d8d5"}, SH_SEASNAKE},
    {"2b4k/8/8/8/8/8/2R5/K7", 8, {"c8a6", "a1a2", "a6b5"}, SH_SWEEPINGWHITEROOK},
    {"7K/8/8/4k3/3q4/2N5/8/R7", 8, {"d4c3"}, SH_DONTLOSEANYFIGURES},
    {"k2q4/8/8/8/8/8/8/7K", 8, {"d8d1", "h1h2", "d1d6"}, SH_DONTLETBLACKQUEENCHECKTWICE},
    {"k7/8/8/8/3R4/7K/1p6/8", 10, {"b2b1=12", "d4d5", "b1b7"}, SH_DONTLETPROMOTEDQUEENMOVE},
    {"k7/8/8/8/3R4/7K/1p6/8", 10, {"b2b1=16", "d4d5", "b1c3"}, SH_DONTLETPROMOTEDFIGUREMOVE},
    {"8/p7/8/4k3/8/8/8/K2Q4", 8, {"a7a6"}, SH_ASSERTBLACKKINGSURROUNDED},
    {"5k2/7R/6p1/8/p7/8/8/4K3", 20, {"f8g8"}, SH_REDUCTIONTOGLOBREGPOS},
    {"5k2/7R/6p1/8/p7/8/8/4K3", 20, {"f8g8"}, SH_ZUGZWANGTRIANGLES},
    {"k7/1b6/8/8/8/8/8/4K2R", 8, {"b7c6"}, SH_DONTLETFIGUREUNBLOCK},
    {"7k/p7/8/8/8/8/8/K1R5", 8, {"a7a6"}, SH_AREKINGSNEAR | SH_KEEPKINGNEARCORNER | SH_SAVEQUEENROOK},
    {"8/p7/8/4k3/8/8/8/K2Q4", 8, {"a7a6"}, SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO |
        SH_DONTLEAVEMAINDIAGONAL | SH_3MOVESTOMATE},
};
// clang-format on

// The line of one case under a problem of its own, with the section parameters the table needs.
struct TVerdictLine {
    explicit TVerdictLine(const TVerdictCase& c)
    {
        SetUpBenchRoot(*root, *problem, c.placement, static_cast<uint16_t>(c.halfMoves + 1), c.halfMoves);
        problem->m_byKeyLineFile = 3;
        problem->m_shKeyDiagonal = static_cast<int16_t>(0 | (63 << 8));
        problem->m_byWhitePieces = 3;
        TThreadAnalysisData& data = *root->analysisData;
        data.m_ucKeyWhiteFigureSquare = 4;  // e1
        data.m_ucKeyPinnedSquare = 36;      // e5
        data.m_ucBlockedBalance = 0;
        TChessboard* n = root.get();
        for (const char* text : c.line) {
            TChessboard& child = NextNodeSlot(*n);
            TMove move = MoveFromText(text);
            const uint8_t made = child.IsWhiteToMove() ? MakeWhiteMove(child, move) : MakeBlackMove(child, move);
            if (made != kMoveMade)
                throw ChessException(std::string("move not made: ") + text);
            n = &child;
        }
        node = n;
        node->heuristics = c.set;
        saved = *node;
        savedParent = *node->parent;
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
    TChessboard* node = nullptr;
    TChessboard saved;
    TChessboard savedParent;
};

template <bool Logged>
void BM_MoveVerdictSections(benchmark::State& state)
{
    // Argument -1: the whole table; otherwise the one case of that index.
    const auto only = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<TVerdictLine>> lines;
    for (int i = 0; i < static_cast<int>(std::size(kVerdictCases)); ++i)
        if (only < 0 || only == i)
            lines.push_back(std::make_unique<TVerdictLine>(kVerdictCases[i]));
    uint64_t calls = 0, allocations = 0, objections = 0;
    for (auto _ : state) {
        for (auto& l : lines) {
            // A section may change the node or its parent (the deadline marks): each call starts
            // from the same line.
            *l->node = l->saved;
            *l->node->parent = l->savedParent;
            const uint64_t before = HeapAllocationCount();
            const int8_t v = MoveHeuristicVerdict<Logged>(*l->node, nullptr);
            allocations += HeapAllocationCount() - before;
            objections += v > 0 ? 1 : 0;
            benchmark::DoNotOptimize(v);
            ++calls;
        }
    }
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.counters["objections"] =
        benchmark::Counter(static_cast<double>(objections), benchmark::Counter::kAvgIterations);
    state.counters["ns/call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/call"] = calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
}
constexpr int kLastVerdictCase = static_cast<int>(std::size(kVerdictCases)) - 1;
BENCHMARK_TEMPLATE(BM_MoveVerdictSections, false)
    ->Name("BM_MoveVerdictSections/plain")
    ->DenseRange(-1, kLastVerdictCase);
BENCHMARK_TEMPLATE(BM_MoveVerdictSections, true)->Name("BM_MoveVerdictSections/logged")->Arg(-1);

}  // namespace
