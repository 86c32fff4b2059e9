// Black's reply lists: FindKeys with the lists built and plain over the verdict problems (mates in
// three to five), the reply-list problems and the sample, and over the longer tasks, whose Black
// nodes reach the stages that need many half-moves left; FindKeys under a root heuristic set,
// where the verified builders probe their kept replies; and the builder forms called on a fixed
// table of Black-to-move nodes. Every change to the builder reruns them and quotes the lines.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/bench_roots.h"
#include "bench/epd_tasks.h"
#include "board/chessboard.h"
#include "board/evasions.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/black_reply_lists.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "search/probes/compact_mate_searches.h"
#include "solve/key_search.h"
#include "threads/console_output.h"
#include "threads/thread_analysis_data.h"

namespace {

// A root set that leaves every key of the sample problems in place and lets the probes run.
constexpr uint32_t kProbeBenchSet = SH_AREKINGSNEAR | SH_KEEPKINGNEARCORNER;

std::vector<TKeySearchPosition> ReplyListTasks()
{
    std::vector<TKeySearchPosition> tasks;
    for (const TKeySearchPosition& t : ReadEpdKeyTasks("verdict.epd"))
        if (t.mateMoves >= 3 && t.mateMoves <= 5)
            tasks.push_back(t);
    for (const char* file : {"replies.epd", "sample.epd"})
        for (const TKeySearchPosition& t : ReadEpdKeyTasks(file))
            tasks.push_back(t);
    return tasks;
}

// With `stored`, a task whose keys differ from its stored ones ends the run with an error.
void RunFindKeys(benchmark::State& state, const std::vector<TKeySearchPosition>& tasks, const TKeySearchLimits& limits,
    const std::vector<std::string>* stored = nullptr)
{
    if (tasks.empty()) {
        state.SkipWithError("no problems");
        return;
    }
    // The solve's console lines would bury the report.
    const TConsoleWriter previous = SetConsoleWriter(&DiscardConsoleText);
    uint64_t nodes = 0, keys = 0, ms = 0;
    size_t wrong = 0;  // the first task, counted from 1, with other keys than the stored ones
    for (auto _ : state) {
        nodes = keys = 0;
        const uint64_t start = platform::TickCount();
        for (size_t i = 0; i < tasks.size(); ++i) {
            const TKeySearchResult result = FindKeys(tasks[i], limits);
            nodes += result.nodes;
            keys += result.keys.size();
            if (stored && KeysText(result.keys) != (*stored)[i] && wrong == 0)
                wrong = i + 1;
        }
        if (wrong != 0)
            break;
        ms = platform::TickCount() - start;
    }
    SetConsoleWriter(previous);
    if (wrong != 0)
        state.SkipWithError(("other keys than the stored ones in task " + std::to_string(wrong)).c_str());
    state.counters["problems"] = static_cast<double>(tasks.size());
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["ms"] = static_cast<double>(ms);
}

void BM_FindKeysReplyLists(benchmark::State& state, bool plain)
{
    TKeySearchLimits limits;
    limits.moveVerdicts = false;
    limits.plainReplyLists = plain;
    RunFindKeys(state, ReplyListTasks(), limits);
}
BENCHMARK_CAPTURE(BM_FindKeysReplyLists, plain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysReplyLists, built, false)->Unit(benchmark::kMillisecond);

// Too slow for the tests: the built and the plain lists must both give the stored keys here.
void BM_FindKeysLongTasks(benchmark::State& state, bool plain)
{
    TKeySearchLimits limits;
    limits.moveVerdicts = false;
    limits.plainReplyLists = plain;
    std::vector<std::string> stored;
    const std::vector<TKeySearchPosition> tasks = ReadEpdKeyTasks("long.epd", &stored);
    RunFindKeys(state, tasks, limits, &stored);
}
BENCHMARK_CAPTURE(BM_FindKeysLongTasks, plain, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FindKeysLongTasks, built, false)->Unit(benchmark::kMillisecond)->Iterations(1);

// The verified builders run their kept-reply probes only under a heuristic set.
void BM_FindKeysWithRootSet(benchmark::State& state, const char* file)
{
    TKeySearchLimits limits;
    limits.heuristics = kProbeBenchSet;
    RunFindKeys(state, ReadEpdKeyTasks(file), limits);
}
BENCHMARK_CAPTURE(BM_FindKeysWithRootSet, verdict, "verdict.epd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeysWithRootSet, replies, "replies.epd")->Unit(benchmark::kMillisecond);

struct TReplyNodeCase {
    const char* placement;  // Black to move
    uint16_t halfMoves;     // even
    uint32_t heuristics = 0;
};

// clang-format off
constexpr std::array<TReplyNodeCase, 32> kNodes = {{
    // Black not in check.
    {"7k/n4P1B/4K3/8/R7/8/5p2/8", 6},
    {"5K2/b5P1/7k/8/8/5R2/8/8", 6},
    {"5n2/8/4N3/8/8/3Q4/1p2K2k/8", 8},
    {"4k3/5p2/3R4/1P6/pp6/8/2K5/B7", 8},
    {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1", 8},
    {"8/2P5/8/8/3R4/1Bpp4/1p5k/5K2", 10},
    {"8/8/4pp2/1K6/8/6R1/p4k2/R7", 10},
    {"8/3K2PQ/1P6/8/1B6/1b4P1/7R/4nkn1", 10},
    {"r3k2r/8/8/8/8/8/8/R3K2R", 10},
    {"3k4/1K6/8/8/8/6p1/1RR3p1/8", 12},
    {"8/8/8/1q2R3/8/8/4R1K1/1k6", 12},
    {"8/8/1p5Q/P7/3K4/6p1/8/k7", 14},
    {"8/8/8/3k4/8/3K4/3P4/4B3", 14},
    {"r3k2r/ppp2ppp/2n5/3qp3/3P4/2N2N2/PPP2PPP/R2QR1K1", 16},
    {"1k6/3n4/8/3R1R2/8/7p/2K5/8", 18},
    {"6r1/p3kP2/2P5/2P1n3/6p1/2Q5/3R4/1N4K1", 20},
    {"8/6pk/6pp/8/8/8/5PPP/3Q2K1", 22},
    // Black in check.
    {"k7/8/1K6/8/8/8/8/R7", 6},
    {"8/8/8/8/8/2k5/2Q5/2K5", 6},
    {"7k/6P1/5K2/8/8/8/8/8", 6},
    {"R5k1/6pp/8/8/8/8/8/6K1", 8},
    {"8/8/2k5/8/B7/8/8/4K3", 8},
    {"4k3/8/8/8/8/8/8/4RK2", 10},
    {"8/8/8/8/4k3/8/4R3/4K3", 10},
    {"3qk3/8/8/7B/8/8/8/4K3", 12},
    {"3k4/8/8/8/7Q/8/8/3K4", 12},
    {"4k3/8/3N4/8/8/8/8/4K3", 14},
    {"rnbqkbnr/ppppp2p/5p2/6pQ/4P3/8/PPPP1PPP/RNB1KBNR", 14},
    {"1n2k3/3p4/5N2/8/8/8/8/4K3", 16},
    {"4k3/8/8/b7/8/8/8/4R1K1", 16},
    {"6k1/5ppQ/8/8/8/8/8/4K3", 18},
    {"k7/8/8/8/8/8/1K6/R6R", 20},
}};

// Under SH_FINDFORCEDMATE with a white queen the king stage makes one move per White check.
constexpr std::array<TReplyNodeCase, 6> kForcedMateNodes = {{
    {"6k1/5ppp/8/8/8/8/5PPP/3Q2K1", 10, SH_FINDFORCEDMATE},
    {"8/6pk/6pp/8/8/8/5PPP/3Q2K1", 22, SH_FINDFORCEDMATE},
    {"5n2/8/4N3/8/8/3Q4/1p2K2k/8", 8, SH_FINDFORCEDMATE},
    {"8/8/1p5Q/P7/3K4/6p1/8/k7", 14, SH_FINDFORCEDMATE},
    {"4k3/8/8/8/8/8/3Q4/4K3", 12, SH_FINDFORCEDMATE},
    {"2k5/8/8/8/8/8/8/Q3K3", 10, SH_FINDFORCEDMATE},
}};
// clang-format on

// A Black-to-move root with its own analysis data under a problem of its own, and its replies as
// the search generates them.
struct TReplyNode {
    explicit TReplyNode(const TReplyNodeCase& c)
    {
        SetUpBenchRoot(*root, *problem, c.placement, static_cast<uint16_t>(c.halfMoves + 1), c.halfMoves);
        root->heuristics = c.heuristics;
        if (IsCheckCode(root->blackKingCheck)) {
            count = GenerateBlackCheckEvasions(*root, replies.data());
        } else {
            for (int s = 0; s < 64; ++s)
                if (IsBlackPiece(root->squares[s]))
                    count += GenerateBlackPieceMoves(*root, static_cast<Square>(s), replies.data() + count);
        }
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
    std::array<TMove, kMaxMoves> replies{};
    int count = 0;
};

using TBuilder = int (*)(TChessboard&, int, TMove*);

template <const auto& Cases>
void BM_BuildBlackReplyListOn(benchmark::State& state, TBuilder build)
{
    std::vector<std::unique_ptr<TReplyNode>> nodes;
    for (const TReplyNodeCase& c : Cases)
        nodes.push_back(std::make_unique<TReplyNode>(c));
    uint64_t calls = 0, allocations = 0;
    std::array<TMove, kMaxMoves> list{};
    for (auto _ : state) {
        for (auto& n : nodes) {
            list = n->replies;
            const uint64_t before = HeapAllocationCount();
            benchmark::DoNotOptimize(build(*n->root, n->count, list.data()));
            allocations += HeapAllocationCount() - before;
            ++calls;
        }
    }
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.counters["ns/call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/call"] = calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
}
void BM_BuildBlackReplyList(benchmark::State& state, TBuilder build) { BM_BuildBlackReplyListOn<kNodes>(state, build); }
void BM_BuildBlackReplyListForcedMate(benchmark::State& state, TBuilder build)
{
    BM_BuildBlackReplyListOn<kForcedMateNodes>(state, build);
}
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, List, &BuildBlackReplyList);

// The verified builder under a heuristic set in the first solving pass, where its kept-reply
// probes run, and in the second, where they do not.
void BM_BuildBlackReplyListProbes(benchmark::State& state, uint8_t pass)
{
    std::vector<std::unique_ptr<TReplyNode>> nodes;
    for (const TReplyNodeCase& c : kNodes) {
        nodes.push_back(std::make_unique<TReplyNode>(c));
        nodes.back()->root->heuristics = kProbeBenchSet;
        nodes.back()->root->relaxationStage = pass;
        nodes.back()->problem->m_bNoMoveVerdicts = true;
    }
    uint64_t calls = 0;
    std::array<TMove, kMaxMoves> list{};
    for (auto _ : state) {
        for (auto& n : nodes) {
            list = n->replies;
            benchmark::DoNotOptimize(BuildBlackReplyListVerified(*n->root, n->count, list.data()));
            ++calls;
        }
    }
    state.counters["ns/call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_BuildBlackReplyListProbes, firstPass, uint8_t{1});
BENCHMARK_CAPTURE(BM_BuildBlackReplyListProbes, secondPass, uint8_t{2});
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, Logged, &BuildBlackReplyListLogged);
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, Verified, &BuildBlackReplyListVerified);
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, VerifiedLogged, &BuildBlackReplyListVerifiedLogged);
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, VerifiedStoreRefutation, &BuildBlackReplyListVerifiedStoreRefutation);
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, VerifiedStoreRefutationLogged,
    &BuildBlackReplyListVerifiedStoreRefutationLogged);
BENCHMARK_CAPTURE(BM_BuildBlackReplyListForcedMate, List, &BuildBlackReplyList);
BENCHMARK_CAPTURE(BM_BuildBlackReplyListForcedMate, Verified, &BuildBlackReplyListVerified);
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, Basic, &BuildBlackReplyListBasic);
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, BasicVerified, &BuildBlackReplyListBasicVerified);
BENCHMARK_CAPTURE(BM_BuildBlackReplyList, BasicVerifiedLogged, &BuildBlackReplyListBasicVerifiedLogged);

// White to move: mates in two and three, and positions without one.
// clang-format off
constexpr std::array<const char*, 32> kCompactRoots = {{
    "6k1/5ppp/8/8/8/8/8/R5K1",                 // the back rank
    "7k/8/6K1/8/8/8/8/R7",                     // rook and king
    "k7/8/1K6/8/8/8/8/7R",
    "7k/8/8/8/8/8/8/1RK5",
    "k7/8/2K5/8/8/8/8/1Q6",
    "7k/5K2/8/8/8/8/8/6Q1",
    "5k2/8/5K2/8/8/8/8/3Q4",
    "2k5/8/2K5/8/8/8/8/7R",
    "k7/2K5/8/8/8/8/8/1R6",
    "8/8/8/8/8/5K2/8/R4k2",
    "7k/8/5K2/8/8/8/8/6B1",                    // lone bishop: no mate
    "8/8/8/3k4/8/3K4/3P4/4B3",
    "4k3/8/4K3/8/8/8/8/R6R",
    "k7/8/8/8/8/8/1K6/R6R",
    "6k1/5ppp/8/8/8/8/5PPP/3Q2K1",
    "8/6pk/6pp/8/8/8/5PPP/3Q2K1",
    "r5k1/5ppp/8/8/8/8/5PPP/3R2K1",
    "7k/6pp/8/8/8/8/8/R3R1K1",
    "3k4/8/3K4/8/8/8/8/5Q2",
    "7k/7p/5K2/8/8/8/8/6R1",
    "k7/p7/K7/8/8/8/8/1R6",
    "6rk/6pp/8/6N1/8/8/8/6K1",                 // smothered
    "5rk1/5p1p/6p1/8/8/8/1B6/4Q1K1",
    "8/8/8/8/1n6/k7/8/K1Q5",
    "7k/R4Bp1/6K1/8/8/8/8/8",
    "4k3/R7/4K3/8/8/8/8/8",
    "8/8/8/8/8/2k5/8/2K1R3",
    "1k6/8/1K6/8/8/8/8/3B1B2",
    "k7/8/2N5/1K6/8/8/8/6B1",
    "8/8/8/8/8/6k1/4Q3/6K1",
    "2r3k1/5ppp/8/8/8/8/5PPP/1R4K1",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1",
}};
// clang-format on

// FindMateWithin at its depth over the roots, each under a problem of its own with a fresh
// register, the reply lists built or plain. The search counts no nodes; "stored" counts the
// register entries it leaves, one per node it finished. The label holds one answer per root
// (1: mate), so a root whose answer differs between the two runs shows.
void BM_FindMateWithin(benchmark::State& state, uint16_t depth, bool plain)
{
    constexpr uint16_t kTask = 11;
    uint64_t mates = 0;
    int64_t stored = 0;
    std::string answers;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<TChessProblem>> problems;
        std::vector<std::unique_ptr<TOwnedChessboard>> roots;
        for (const char* placement : kCompactRoots) {
            problems.push_back(std::make_unique<TChessProblem>());
            roots.push_back(std::make_unique<TOwnedChessboard>());
            SetUpBenchRoot(**roots.back(), *problems.back(), placement, kTask, depth);
            problems.back()->m_regTemporary.SetHashTableSize(1u << 16, false);
            problems.back()->m_regTemporary.SetCapacity(1u << 20);
            problems.back()->m_bPlainReplyLists = plain;
        }
        state.ResumeTiming();
        mates = 0;
        answers.clear();
        for (auto& root : roots) {
            const bool mate = depth == 5 ? FindMateInTwo(**root) : FindMateInThree(**root);
            mates += mate;
            answers += mate ? '1' : '0';
        }
        stored = 0;
        for (auto& problem : problems)
            stored += problem->m_regTemporary.GetElementsIn();
    }
    state.counters["roots"] = static_cast<double>(kCompactRoots.size());
    state.counters["mates"] = static_cast<double>(mates);
    state.counters["stored"] = static_cast<double>(stored);
    state.SetLabel(answers);
}
BENCHMARK_CAPTURE(BM_FindMateWithin, 5plain, 5, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindMateWithin, 5built, 5, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindMateWithin, 7plain, 7, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindMateWithin, 7built, 7, false)->Unit(benchmark::kMillisecond);

}  // namespace
