#include "search/white_move_filters.h"

#include "threads/thread_analysis_data.h"

TWhiteMoveFilterSwitches GenericNodeScreenSwitches(const TThreadAnalysisData& data)
{
    TWhiteMoveFilterSwitches on;
    on.bProbe = data.m_ucQuickerMateNesting != 0;
    on.bFfmCustom = data.FfmWithOtherHeuristics != 0;
    // The king-band flag is the pass marker: it is set only while a king-band pass has added
    // SH_DONTLETKINGOUTOFBAND.
    on.bKingBandStrict = data.m_ucKingBandPass != 0;
    // The figure rules and the officer-loss note run only while the unblock heuristic is in effect.
    on.bFigures = on.bOfficerLoss = data.m_bFigureUnblockEff != 0;
    on.bArrivalCaptureCounts = data.m_bInBlackReplyBuilder == 0;
    return on;
}

TWhiteMoveFilterSwitches RootScreenSwitches(const TThreadAnalysisData& data)
{
    TWhiteMoveFilterSwitches on;
    on.bProbe = data.m_ucQuickerMateNesting != 0;
    on.bFfmCustom = data.m_bFfmCustom != 0;
    on.bKingBandStrict = data.m_bKingBandStrict != 0;
    on.bFigures = data.m_bPromotedStrict != 0;
    on.bOfficerLoss = true;
    on.bArrivalCaptureCounts = true;
    return on;
}

uint32_t FilterWhiteMove(TChessboard& node, TChessboard& child)
{
    if (node.relaxationStage != 1 || !(child.heuristics & kFilteredHeuristics))
        return 0;
    return ScreenWhiteMove(node, child, GenericNodeScreenSwitches(*node.analysisData));
}
