#include "heuristics/position/loop_node_tests.h"

#include <cassert>

#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/board_predicates.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/king_zone_counts.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

bool IsMoveInAllowedMoveSet(const TChessboard& node, const TMove& move)
{
    // The sea-snake moves are the problem's allowed moves; an empty set allows every move.
    if (node.problem == nullptr || node.problem->m_setSeaSnakeMoves.empty())
        return true;
    return node.problem->m_setSeaSnakeMoves.count(move) != 0;
}

bool IsFfmTypeAboveThree(const TChessboard& node)
{
    return (node.heuristics & SH_FINDFORCEDMATE) && node.analysisData != nullptr && node.analysisData->FfmType >= 4;
}

bool AcceptIfBlackKingZoneHeldAndFiguresFrozen(TChessboard& node)
{
    return CountWhitePieceGuardsOfBlackKingZone(node) >= 3 && HasBlackFigureLegalMove(node) == 0;
}

void CollectTrackedPieceSquares(const TChessboard& node, TSquareList& list)
{
    if (node.problem == nullptr)
        return;
    // With allowed moves the pieces are followed through the line's own moves.
    const uint8_t mode = node.problem->m_setSeaSnakeMoves.empty() ? 0 : 1;
    for (const auto& [marked, guards] : node.problem->m_mapTrackedSquares) {
        (void)guards;
        // The marked squares index the board.
        assert(marked >= 0 && marked < 64);
        const uint8_t square = TraceSquareForward(node, static_cast<uint8_t>(marked), mode);
        if (square != 255)
            list.Add(square);
    }
}
