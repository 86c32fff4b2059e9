// OrderWhiteMoves over a fixed table of positions (few men and many, White in check, with and
// without SH_FINDFORCEDMATE): the cost of one call with its passes, over the table and per
// position. The node and its list are restored before every call, since the stages mark the
// node. The probe nodes are the positions the call's probes count for the problem; the first
// call of a position finds the register empty, later ones may answer from it.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/legal_filters.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/ordering_context.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

struct TOrderingBenchCase {
    const char* placement;  // White to move
    uint16_t halfMoves;     // left at the node
    uint16_t task;          // the task's half-moves; equal: the node is the search root
    uint32_t heuristics;
};

// clang-format off
constexpr std::array<TOrderingBenchCase, 24> kCases = {{
    {"7k/8/8/8/8/8/8/1RK5", 9, 11, 0},                                               // rook and king
    {"k7/8/1K6/8/8/8/8/7R", 9, 11, 0},                                               // lone rook, edge king
    {"8/8/8/8/3R4/2k5/8/R3K3", 9, 11, 0},                                            // two rooks
    {"Q7/7k/8/8/4K3/8/8/8", 9, 11, 0},                                               // lone queen
    {"8/8/8/6pk/4K3/6Q1/8/8", 9, 11, 0},                                             // queen and pawn
    {"1B6/4K3/8/6Q1/8/8/k7/8", 9, 11, 0},                                            // queen and bishop
    {"8/8/8/3k4/8/3K4/3P4/4B3", 9, 11, 0},                                           // minor piece ending
    {"8/6pk/6pp/8/8/8/5PPP/3Q2K1", 9, 11, 0},                                        // queen against pawns
    {"6k1/1P3ppp/8/8/8/8/5PPP/6K1", 9, 11, 0},                                       // seventh-rank pawn
    {"2r3k1/1P3ppp/8/8/8/8/5PPP/4R1K1", 9, 11, 0},                                   // seventh-rank pawn, capture
    {"3r2k1/8/8/8/8/8/3P4/3K4", 9, 11, 0},                                           // White in check
    {"4k3/8/8/8/8/2n5/8/R3K3", 9, 11, 0},                                            // White in check by a knight
    {"5rk1/5ppp/8/8/8/8/1B3PPP/3R2K1", 9, 11, 0},                                    // castled king
    {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1", 9, 11, 0},       // middle game
    {"r3k2r/ppp2ppp/2n5/3qp3/3P4/2N2N2/PPP2PPP/R2QR1K1", 9, 11, 0},                  // open centre
    {"r3k2r/ppp2ppp/2n5/3qp3/3P4/2N2N2/PPP2PPP/R2QR1K1", 9, 11, SH_FINDFORCEDMATE},  // the same, FindForcedMate
    {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1", 9, 11, SH_FINDFORCEDMATE},
    {"5rk1/5ppp/8/8/8/8/1B3PPP/3R2K1", 9, 11, SH_FINDFORCEDMATE},
    {"8/8/8/8/3R4/2k5/8/R3K3", 9, 11, SH_FINDFORCEDMATE},
    {"8/8/8/8/8/5K2/6Q1/7k", 21, 21, 0},                                             // root of a long task
    {"8/8/8/8/8/6K1/8/5R1k", 21, 21, 0},                                             // root, rook
    {"7k/5K2/8/8/8/8/8/6R1", 21, 21, SH_FINDFORCEDMATE},                             // root, FindForcedMate
    {"8/8/8/8/2k5/8/1Q6/2K5", 43, 45, 0},                                            // many half-moves left
    {"8/8/8/8/2k5/8/1Q6/2K5", 9, 11, SH_SKIPWORSTWHITEMOVES | SH_CAPTUREKNIGHT},     // final pass at once
}};
// clang-format on

// A root with its own analysis data under a problem of its own, and its legal White moves.
struct TBenchRoot {
    explicit TBenchRoot(const TOrderingBenchCase& c)
    {
        uint8_t squares[64];
        ParseFENPlacement(c.placement, squares);
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(*root, static_cast<Square>(s), squares[s]);
        SetUpPosition(*root, true);
        problem->m_shOriginalPlies = static_cast<int16_t>(c.task);
        problem->m_shPlies = c.task;
        root->problem = problem.get();
        root->taskHalfMoves = c.task;
        root->halfMovesLeft = c.halfMoves;
        root->heuristics = c.heuristics;
        root->heuristicsKey = 0;
        root->relaxationStage = 1;
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(root->squares[s]))
                count = static_cast<uint8_t>(
                    count + GenerateWhitePieceMoves(*root, static_cast<Square>(s), moves.data() + count));
        count = FilterLegalWhiteMoves(*root, moves.data(), count);
        saved = *root;
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
    std::array<TMove, kMaxMoves> moves{};
    uint8_t count = 0;
    TChessboard saved;
};

void BM_OrderWhiteMoves(benchmark::State& state)
{
    std::array<std::unique_ptr<TBenchRoot>, kCases.size()> roots;
    for (size_t i = 0; i < kCases.size(); ++i)
        roots[i] = std::make_unique<TBenchRoot>(kCases[i]);
    uint64_t calls = 0;
    std::array<TMove, kMaxMoves> list{};
    for (auto _ : state) {
        for (auto& r : roots) {
            *r->root = r->saved;
            list = r->moves;
            int mate = 0;
            uint8_t forcing = 0, blocked = 0;
            benchmark::DoNotOptimize(OrderWhiteMoves(*r->root, r->count, list.data(), mate, forcing, 0, &blocked));
            ++calls;
        }
    }
    state.counters["ns/call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["context_bytes"] = static_cast<double>(sizeof(TOrderingContext));
}
BENCHMARK(BM_OrderWhiteMoves)->Unit(benchmark::kMicrosecond);

// One position of the table per run: ns, probe nodes and candidate evaluations per call, and
// the moves the call leaves to search.
void BM_OrderWhiteMovesPosition(benchmark::State& state)
{
    const auto index = static_cast<size_t>(state.range(0));
    TBenchRoot r(kCases[index]);
    TChessProblem& problem = *r.problem;
    std::array<TMove, kMaxMoves> list{};
    uint64_t calls = 0, firstNodes = 0;
    int searched = 0;
    const uint64_t nodesAtStart = problem.m_ullPositionCount.load(std::memory_order_relaxed);
    const uint64_t evaluationsAtStart = problem.m_ullCandidateEvaluations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        *r.root = r.saved;
        list = r.moves;
        int mate = 0;
        uint8_t forcing = 0, blocked = 0;
        searched = OrderWhiteMoves(*r.root, r.count, list.data(), mate, forcing, 0, &blocked);
        benchmark::DoNotOptimize(searched);
        if (calls++ == 0)
            firstNodes = problem.m_ullPositionCount.load(std::memory_order_relaxed) - nodesAtStart;
    }
    const auto perCall = [&](uint64_t total) { return static_cast<double>(total) / static_cast<double>(calls); };
    state.counters["ns/call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["probe_nodes/call"] =
        perCall(problem.m_ullPositionCount.load(std::memory_order_relaxed) - nodesAtStart);
    state.counters["probe_nodes_first"] = static_cast<double>(firstNodes);
    state.counters["evaluations/call"] =
        perCall(problem.m_ullCandidateEvaluations.load(std::memory_order_relaxed) - evaluationsAtStart);
    state.counters["moves"] = r.count;
    state.counters["searched"] = searched;
}
BENCHMARK(BM_OrderWhiteMovesPosition)
    ->DenseRange(0, static_cast<int>(kCases.size()) - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
