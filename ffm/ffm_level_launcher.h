#pragma once
// The FindForcedMate level launchers: an FfmSearch node on one of the first multithreading
// levels shares its candidate moves among worker threads, which run the same node search on
// their shares. Each launcher instance carries its node's six search parameters and writes them
// into every slot; the thread procedure turns a slot's values back into that node search.

#include <cstdint>

#include "board/chessboard.h"
#include "threads/level_launcher.h"

// Shares the node's `count` candidate moves; the budget is the node's and is not read. Answers
// 1 (a worker found a forced mate), 0 (none did, or the level was stopped) or kNoWorkerStarted.
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t LaunchMultithreadingLevel(TChessboard& node, uint8_t count, TMove* moves, uint16_t budget);

// The node search of the slot's six parameters on the slot's node with kFfmWorkerBudget, for
// one FfmType, VerifyHeuristics and moves log. Throws std::runtime_error when the slot's other
// three values select no node search.
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves>
int8_t FindMateMultithreadingLevelThreadProcFFM(ThreadSlot& slot);

// The thread procedure of the FindForcedMate workers: selects the instance above by FfmType,
// VerifyHeuristics and the moves log; a selection or search that throws gives result 0 and the
// problem's worker-error flag. Writes one completion line to the debug output. Answers 1.
uint32_t FindMateMultithreadingLevelThreadProcFFM(ThreadSlot* slot);

// What an FfmSearch node makes of its launcher's answer: 1, 0 and kNoWorkerStarted stand; any
// other answer is logged and taken as 0 (the workers answer only 0 or 1).
int8_t FfmLevelAnswer(int8_t answer);
