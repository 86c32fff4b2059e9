#pragma once
// The FindForcedMate roots: one White first move searched with the forced-mate candidates, and
// the dispatch that picks the root instance by the thread's FindForcedMate settings.

#include <cstdint>

#include "board/chessboard.h"

class TThreadAnalysisSettings;

// The move budget the dispatch gives a root.
constexpr uint16_t kFfmRootBudget = 0x7FFF;
// FfmType 0 to 9 have roots; a larger type runs none.
constexpr uint8_t kFfmTypeCount = 10;

// The root of type `FfmType` whose nodes check the heuristics as `VerifyHeuristics` (1, 0 or -1)
// says, writing the moves log with `LogMoves`. The first move is the thread's preset move.
// Answers 1 when White forces mate from `root` within its half-moves, else 0.
template <uint8_t FfmType, int8_t VerifyHeuristics, bool LogMoves>
int8_t FfmRootAnalysis(TChessboard& root, uint16_t budget);

// The VerifyHeuristics the thread's settings select: 1 when FfmWithOtherHeuristics is 1 or the
// preliminary or custom FindForcedMate flag is set, 0 when FfmWithOtherHeuristics is 0, else -1.
int8_t FfmVerifyHeuristics(const TThreadAnalysisSettings& settings);

// The root instance that the settings of the root's thread select, run with kFfmRootBudget; 0
// without running any when the thread's FfmType is above 9.
int8_t FfmRootDispatch(TChessboard& root);
// The same over the roots that write the moves log.
int8_t FfmRootDispatchLogged(TChessboard& root);
