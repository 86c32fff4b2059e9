#pragma once
// The FindForcedMate roots: one White first move searched with the forced-mate candidates, and
// the dispatch that picks the root instance by the thread's FindForcedMate settings.

#include <cstdint>

#include "board/chessboard.h"
#include "threads/thread_slot.h"

class TThreadAnalysisSettings;

// The move budget the dispatch gives a root.
constexpr uint16_t kFfmRootBudget = 0x7FFF;
// FfmType 0 to 9 have roots; a larger type runs none.
constexpr uint8_t kFfmTypeCount = 10;
// The quicker-mate depth a root gives its own entry in the node-search recorder: no node search
// has it, so a test tells a root's entry from a node's.
constexpr int16_t kFfmRootRecordDepth = 0;

// The root of type `FfmType` whose nodes check the heuristics as `VerifyHeuristics` (1, 0 or -1)
// says, writing the moves log with `bLogMoves`. The first move is the thread's preset move
// (m_FfmPresetMove); only list entries equal to it are played. Answers 1 when that move forces
// mate within the root's half-moves and 2 * budget - 1, or when a steering request for the level
// above reaches the root; else 0. A handed list, when the thread has one, takes the place of the
// generated candidates. The caller restores the root's heuristic set and key.
template <uint8_t FfmType, int8_t VerifyHeuristics, bool bLogMoves>
int8_t FfmRootAnalysis(TChessboard& root, uint16_t budget);

// The same root writing the moves log.
template <uint8_t FfmType, int8_t VerifyHeuristics>
int8_t FfmRootAnalysisLogged(TChessboard& root, uint16_t budget)
{
    return FfmRootAnalysis<FfmType, VerifyHeuristics, true>(root, budget);
}

// The tuple under which the root of these parameters records its entry (test builds only).
constexpr TFfmSearchTuple FfmRootTuple(uint8_t ffmType, int8_t verifyHeuristics, bool logMoves)
{
    return {static_cast<uint8_t>(logMoves ? 1 : 0), kFfmRootRecordDepth, 1, ffmType, verifyHeuristics, 0};
}

// The VerifyHeuristics the thread's settings select: 1 when FfmWithOtherHeuristics is 1 or the
// preliminary or custom FindForcedMate flag is set, 0 when FfmWithOtherHeuristics is 0, else -1.
int8_t FfmVerifyHeuristics(const TThreadAnalysisSettings& settings);

// The root instance that the settings of the root's thread select, run with kFfmRootBudget as the
// last action; 0 without running any (and without touching the thread's data) when the thread's
// FfmType is above 9.
int8_t FfmRootDispatch(TChessboard& root);
// The same over the roots that write the moves log.
int8_t FfmRootDispatchLogged(TChessboard& root);
