/*
 * Splits a White node's moves among worker threads: the launcher hands LaunchLevel the node kind
 * and log flag, and each worker, through RunLevelWorker, calls back into a dispatcher that picks
 * the analysis routine from those two values in its slot.
 */
#include "search/generic_levels.h"

#include "search/analysis_nodes.h"
#include "search/level2_nodes.h"

template <int32_t Kind, uint8_t LogMoves>
int8_t LaunchMultithreadingLevelGenericKind(TChessboard& node, uint8_t count, TMove* moves, bool /*useRegister*/)
{
    return LaunchLevel<SearchThreadSlot>(node, count, moves, TGenericNodeKind{Kind, LogMoves}, &SearchLevelThreadProc);
}

// The template's body is visible only in this file, so every kind and log pair the header's inline
// wrappers call must be instantiated here, or linking fails.
template int8_t LaunchMultithreadingLevelGenericKind<kGenericNodeKind0, 0>(TChessboard&, uint8_t, TMove*, bool);
template int8_t LaunchMultithreadingLevelGenericKind<kGenericNodeKind0, 1>(TChessboard&, uint8_t, TMove*, bool);
template int8_t LaunchMultithreadingLevelGenericKind<kGenericNodeKind2, 0>(TChessboard&, uint8_t, TMove*, bool);

int8_t RunGenericLevelNode(SearchThreadSlot& slot)
{
    TChessboard& node = *slot.m_pNode;
    const bool logged = slot.bLogMoves != 0;
    // Despite its name, m_nLevel is matched here against node kinds, not a search depth.
    switch (slot.m_nLevel) {
    case kGenericNodeKind0: return logged ? AnalyzeWhiteToMoveLogged(node, true) : AnalyzeWhiteToMove(node, true);
    // Kind 1 has no node routine, nor has kind 2 with the moves log: their workers answer 0.
    case kGenericNodeKind2: return logged ? 0 : AnalyzeWhiteToMoveLevel2(node, true);
    // A 0 reads as "no mate", so a new kind without its own case would fail silently.
    default: return 0;
    }
}

uint32_t SearchLevelThreadProc(SearchThreadSlot* slot) { return RunLevelWorker(*slot, &RunGenericLevelNode); }
