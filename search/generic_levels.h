#pragma once
// The generic level launchers: a White analysis node on one of the first multithreading levels
// shares its moves among worker threads that run the same node routine on their shares. The
// launchers are one routine with two constants, the node kind and the moves log, which go into
// every slot; SearchLevelThreadProc runs the node routine the slot names.

#include <cstdint>

#include "board/chessboard.h"
#include "threads/level_launcher.h"

// Shares the node's `count` moves among worker threads; the flag is the calling node routine's
// own and is not read. Answers 1 mate, 0 no mate (also after a stop), -1 undecided, -3 a verdict
// that depends on a repetition (its value in entry p of the caller's m_ausPlyValue), or
// kNoWorkerStarted when no worker searched and the node analyses its moves itself.
template <int32_t Kind, uint8_t LogMoves>
int8_t LaunchMultithreadingLevelGenericKind(TChessboard& node, uint8_t count, TMove* moves, bool useRegister);

// The instances with a node routine: AnalyzeWhiteToMove, its moves-log twin, and
// AnalyzeWhiteToMoveLevel2.
inline int8_t LaunchMultithreadingLevelGeneric(TChessboard& node, uint8_t count, TMove* moves, bool useRegister)
{
    return LaunchMultithreadingLevelGenericKind<kGenericNodeKind0, 0>(node, count, moves, useRegister);
}
inline int8_t LaunchMultithreadingLevelGenericLogged(TChessboard& node, uint8_t count, TMove* moves, bool useRegister)
{
    return LaunchMultithreadingLevelGenericKind<kGenericNodeKind0, 1>(node, count, moves, useRegister);
}
inline int8_t LaunchMultithreadingLevelGenericLevel2(TChessboard& node, uint8_t count, TMove* moves, bool useRegister)
{
    return LaunchMultithreadingLevelGenericKind<kGenericNodeKind2, 0>(node, count, moves, useRegister);
}

// The node routine of the slot's kind and log flag on the slot's node, with the flag true; 0
// for a kind that has no routine.
int8_t RunGenericLevelNode(SearchThreadSlot& slot);
// The thread procedure of the generic workers; answers 1.
uint32_t SearchLevelThreadProc(SearchThreadSlot* slot);
