#include "search/analysis_nodes.h"

#include "board/evasions.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "problems/chess_problem.h"

// stand-in: a plain search by the rules, every Black reply tried with the search's make-move
// routine; no reply list, register, quicker-mate probe, repetition or stop handling.
int8_t AnalyzeBlackToMove(TChessboard& node)
{
    if (node.problem != nullptr)
        node.problem->m_ullPositionCount.fetch_add(1, std::memory_order_relaxed);
    if (node.halfMovesLeft == 0)
        return IsCheckCode(node.blackKingCheck) && !BlackHasLegalMove(node) ? 1 : 0;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        any = true;
        if (made == kMoveRefuted || AnalyzeWhiteToMove(child, true) != 1)
            return 0;
    }
    // Every legal reply is mated in time; without a reply, only checkmate counts.
    return any || IsCheckCode(node.blackKingCheck) ? 1 : 0;
}

// stand-in: no moves log or king band yet.
int8_t AnalyzeBlackToMoveLogged(TChessboard& node) { return AnalyzeBlackToMove(node); }
int8_t AnalyzeBlackToMoveWithKingBand(TChessboard& node) { return AnalyzeBlackToMove(node); }
int8_t AnalyzeBlackToMoveLoggedWithKingBand(TChessboard& node) { return AnalyzeBlackToMove(node); }

// stand-in: the king-band heuristic is not built yet; no such pass is wanted.
bool IsKingBandPassWanted(TChessboard& /*node*/) { return false; }
