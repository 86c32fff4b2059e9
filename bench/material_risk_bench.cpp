// GetWhiteMaterialAtRisk and AssessCandidateMoveRisk over a fixed table of positions after White
// moves: every legal White move of a few placements (pawn pushes and double steps, queen moves and promotions, rook moves,
// minor pieces and king moves, and moves that leave a lone queen or rook hanging elsewhere).
// The counters give ns per call, the heap allocations per call, and how many positions each
// branch of the test answered (by the piece that moved; `fallback` counts the answers the lone
// queen or rook gave).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/allocation_count.h"
#include "board/chessboard.h"
#include "board/fen.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "heuristics/ordering/candidate_evaluation.h"
#include "heuristics/position/candidate_move_risk.h"
#include "heuristics/position/material_at_risk.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// ns and heap allocations per call, and the table's size.
void SetPerCallCounters(benchmark::State& state, uint64_t calls, uint64_t allocationsBefore, size_t positions)
{
    state.counters["ns/call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/call"] =
        static_cast<double>(HeapAllocationCount() - allocationsBefore) / static_cast<double>(calls ? calls : 1);
    state.counters["positions"] = static_cast<double>(positions);
}

// White to move in each.
constexpr std::array<const char*, 10> kPlacements = {
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1",  // middle game
    "r3k2r/ppp2ppp/2n5/3qp3/3P4/2N2N2/PPP2PPP/R2QR1K1",             // open centre
    "6k1/1P3ppp/8/8/8/8/5PPP/6K1",                                  // a pawn to promote
    "2r3k1/1P3ppp/8/8/8/8/5PPP/4R1K1",                              // promotion against a rook
    "4k3/8/3p1n2/2p5/8/1Q6/3R4/4K3",                                // queen and rook in front of pieces
    "6k1/5p1p/4p1p1/3n4/8/2N5/1P3PPP/3R2K1",                        // knight against knight
    "4k3/3p4/8/2p1P3/8/3Q4/8/4K3",                                  // pawn double steps, a lone queen
    "7k/6pp/8/8/2b5/8/3R4/4K3",                                     // a lone rook and a black bishop
    "4k3/8/8/3p4/2Q5/8/PP6/4K3",                                    // the lone queen hangs to a pawn
    "4k3/8/8/2n5/R7/8/6PP/6K1",                                     // the lone rook hangs to a knight
};
constexpr uint16_t kTask = 11;

struct TRiskPositions {
    TRiskPositions()
    {
        problem->m_shOriginalPlies = static_cast<int16_t>(kTask);
        problem->m_shPlies = kTask;
        for (const char* placement : kPlacements) {
            auto owned = std::make_unique<TOwnedChessboard>();
            TOwnedChessboard& root = *owned;
            uint8_t squares[64];
            ParseFENPlacement(placement, squares);
            for (int s = 0; s < 64; ++s)
                if (squares[s])
                    PutPiece(*root, static_cast<Square>(s), squares[s]);
            SetUpPosition(*root, true);
            root->problem = problem.get();
            root->taskHalfMoves = kTask;
            root->halfMovesLeft = kTask;
            root->relaxationStage = 1;
            std::array<TMove, kMaxMoves> moves{};
            uint8_t count = 0;
            for (int s = 0; s < 64; ++s)
                if (IsWhitePiece(root->squares[s]))
                    count = static_cast<uint8_t>(
                        count + GenerateWhitePieceMoves(*root, static_cast<Square>(s), moves.data() + count));
            count = FilterLegalWhiteMoves(*root, moves.data(), count);
            roots.push_back(std::move(owned));
            for (int i = 0; i < count; ++i)
                rootMoves.push_back({roots.size() - 1, moves[i]});
        }
    }

    // The node after the move, in the root's next node slot.
    TChessboard& After(size_t i)
    {
        TChessboard& root = **roots[rootMoves[i].root];
        TChessboard& child = NextNodeSlot(root);
        TMove move = rootMoves[i].move;
        MakeWhiteMoveQuickGui(child, move);
        return child;
    }

    struct TRootMove {
        size_t root;
        TMove move;
    };
    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the roots
    std::vector<std::unique_ptr<TOwnedChessboard>> roots;
    std::vector<TRootMove> rootMoves;
};

void BM_GetWhiteMaterialAtRisk(benchmark::State& state)
{
    TRiskPositions positions;
    const size_t n = positions.rootMoves.size();
    // The nodes after the moves, made once; each call reads its own copy.
    std::vector<TChessboard> after;
    after.reserve(n);
    for (size_t i = 0; i < n; ++i)
        after.push_back(positions.After(i));
    // Which branch answered, by the piece that moved, and the risks found.
    uint64_t pawn = 0, doubleStep = 0, queen = 0, rook = 0, minor = 0, fallback = 0, atRisk = 0;
    for (TChessboard& node : after) {
        const PieceCode p = node.squares[node.lastMove.to];
        const uint8_t risk = GetWhiteMaterialAtRisk(node, 0);
        atRisk += risk != 0 ? 1 : 0;
        fallback += node.analysisData->m_ucEnPriseMark != kNoSquare ? 1 : 0;
        if (p == WHITE_PAWN)
            ++(node.lastMove.to - node.lastMove.from == 16 ? doubleStep : pawn);
        else if (p == WHITE_QUEEN || node.lastMove.Promotion() != 0)
            ++queen;
        else if (p == WHITE_ROOK)
            ++rook;
        else
            ++minor;
    }
    uint64_t calls = 0;
    const uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        for (TChessboard& node : after)
            benchmark::DoNotOptimize(GetWhiteMaterialAtRisk(node, 0));
        calls += n;
    }
    SetPerCallCounters(state, calls, allocationsBefore, n);
    state.counters["pawn"] = static_cast<double>(pawn);
    state.counters["double_step"] = static_cast<double>(doubleStep);
    state.counters["queen_or_promotion"] = static_cast<double>(queen);
    state.counters["rook"] = static_cast<double>(rook);
    state.counters["minor_or_king"] = static_cast<double>(minor);
    state.counters["fallback"] = static_cast<double>(fallback);
    state.counters["at_risk"] = static_cast<double>(atRisk);
}
BENCHMARK(BM_GetWhiteMaterialAtRisk)->Unit(benchmark::kMicrosecond);

// The whole assessment of each candidate (the node after it is made anew for every call, as the
// evaluation makes it): ns per call and how many moves it marked.
void BM_AssessCandidateMoveRisk(benchmark::State& state)
{
    TRiskPositions positions;
    const size_t n = positions.rootMoves.size();
    uint64_t calls = 0, losses = 0, compensations = 0;
    const uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        losses = compensations = 0;
        for (size_t i = 0; i < n; ++i) {
            TChessboard& before = **positions.roots[positions.rootMoves[i].root];
            TChessboard& after = positions.After(i);
            TCandidateAnalysis record;
            record.m_Move = positions.rootMoves[i].move;
            record.m_pChild = &after;
            AssessCandidateMoveRisk(before, record, record.m_Move, after);
            losses += record.m_bLosesMaterial;
            compensations += record.m_bSecondRisk;
        }
        calls += n;
    }
    SetPerCallCounters(state, calls, allocationsBefore, n);
    state.counters["loses_material"] = static_cast<double>(losses);
    state.counters["compensated"] = static_cast<double>(compensations);
}
BENCHMARK(BM_AssessCandidateMoveRisk)->Unit(benchmark::kMicrosecond);

}  // namespace
