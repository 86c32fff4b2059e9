#pragma once
// The body of the FindForcedMate level launcher. The instantiation files of
// ffm_search_instances.h include it and instantiate the launcher of each of their node rows, so
// that every node and its launcher are compiled together, once.

#include "ffm/ffm_level_launcher.h"
#include "ffm/ffm_search.h"

template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t LaunchMultithreadingLevel(TChessboard& node, uint8_t count, TMove* moves, uint16_t budget)
{
    constexpr TFfmSearchTuple kTuple{bLogMoves, m_shLookForQuickerMateDepth, bUseTemporaryRegister, FfmType,
        VerifyHeuristics, bQueenMoveDepthCap};
    RecordFfmSearch({FfmSearchEvent::Launch, &node, kTuple, budget, {}, count});
    return LaunchLevel<ThreadSlot>(node, count, moves, kTuple, &FindMateMultithreadingLevelThreadProcFFM);
}
