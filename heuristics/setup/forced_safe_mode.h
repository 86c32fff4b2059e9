#pragma once
// Forced safe mode: quick mode stores every position reached after a repetition as doubtful,
// which can hide a solution where few pieces can move. The set-up asks whether the root is such
// a position and then raises the problem's safe-mode flag (m_bQuickModeOff). It runs on the
// thread that starts the solve, before the workers copy the root, so the flag is written
// without a lock.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/setup/heuristic_trials.h"

// Indexes of the set-up's material values in m_ausPreparationValues: 9 per queen, 5 per rook,
// 3 per bishop or knight, 1 per pawn, for each side; then the white pawns on the seventh rank.
constexpr int kWhiteMaterialValue = 0;
constexpr int kBlackMaterialValue = 1;
constexpr int kSeventhRankPawnsValue = 2;

// 1 when the position is one in which quick mode is unsafe; the problem's safe-mode flag is then
// set. 0 leaves the flag as it was; so does a node without a problem. `snakeAsked` applies the
// sea-snake rules as if SH_SEASNAKE were set. On the way it may add Black's one mobile man to
// the tracked figures and tighten the band (the cache serves the trial that follows).
uint8_t ShouldForceSafeMode(TChessboard& node, uint8_t snakeAsked, HeuristicTrialCache* cache);
// White, to move with at least three half-moves left, has a move after which Black has a legal
// reply and every reply either gives check or allows a mate in one; a stalemating move does not
// count, a move that mates does.
bool HasWhiteMateInTwoAllReplies(TChessboard& node);
