#include "search/white_move_filters.h"

#include "search/probes/white_move_filter_rules.h"
#include "threads/thread_analysis_data.h"

uint32_t FilterWhiteMove(TChessboard& node, TChessboard& child)
{
    if (node.relaxationStage != 1 || !(child.heuristics & kFilteredHeuristics))
        return 0;
    const TThreadAnalysisData& data = *node.analysisData;
    TWhiteMoveFilterSwitches on;
    on.bProbe = data.m_ucQuickerMateNesting != 0;
    on.bFfmCustom = data.FfmWithOtherHeuristics != 0;
    on.bKingBandStrict = data.m_ucKingBandPass != 0;
    // The figure rules and the officer-loss note run only while the unblock heuristic is in effect.
    on.bFigures = on.bOfficerLoss = data.m_bFigureUnblockEff != 0;
    return WhiteMoveFilterVerdict(node, child, on);
}

bool IsMateDoubtful(const TChessboard& board)
{
    if (!board.parent || !board.parent->analysisData || board.IsWhiteToMove())
        return false;
    // The filter may change the child's set and flags: the boards stay as they are.
    TChessboard node = *board.parent;
    TChessboard child = board;
    child.parent = &node;
    return FilterWhiteMove(node, child) != 0;
}
