#include "search/analysis_nodes.h"

#include "board/make_move.h"
#include "board/side_moves.h"
#include "problems/chess_problem.h"

// stand-in: a plain search by the rules, every White move tried in generated order with the
// search's make-move routine; no register, heuristic, repetition, level or stop handling.
int8_t AnalyzeWhiteToMove(TChessboard& node, bool /*useRegister*/)
{
    if (node.halfMovesLeft < 1)
        return 0;
    if (node.problem != nullptr)
        node.problem->m_ullPositionCount.fetch_add(1, std::memory_order_relaxed);
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) != kMoveRefused && AnalyzeBlackToMove(child) == 1)
            return 1;
    }
    return 0;
}

// stand-in: no moves log yet.
int8_t AnalyzeWhiteToMoveLogged(TChessboard& node, bool useRegister) { return AnalyzeWhiteToMove(node, useRegister); }
