#pragma once
// The engine move for positions without a stipulation: every move of the side to move is played on
// a copy and scored by material, by the best capture sequence the opponent has in reply and, while
// many half-moves are left, by centre control; the best is added to the thread's list.
//
// Reaching lists hold squares with ReachMarkPinned (a pinned man) and ReachMarkXRay (a line man
// behind another on the same line): White's from ListWhiteAttackers, Black's from
// CollectBlackPiecesAndKingReachingWithXRayMarkPinned. All positions are made in the node slots of
// the board's thread.

#include <cstdint>

#include "board/chessboard.h"

struct TMoveVector;

// The positional term counts only on a child with at least this many half-moves left.
constexpr uint16_t kEngineMovePositionalHalfMoves = 236;

// Sets the board's pass byte to 2, scores every move of the side to move that can be made and adds
// the first move of the highest score to `list` (unless its dedupe flag finds it there). False,
// with nothing added, when no move can be made or the board's problem is stopped meanwhile.
bool FindEngineMove(TChessboard& board, TMoveVector& list);
// A stop of the board's problem is in force (its window Stop or the stop of a leaving).
bool EngineMoveStopped(const TChessboard& board);

// The score of `move` on the position after it; higher is better for the side that moved.
int32_t EvaluateEngineMove(TChessboard& child, const TMove& move);

// The largest material gain, 0 or more, that the side to move reaches by a sequence of captures.
int32_t CaptureGainForWhite(TChessboard& board);
int32_t CaptureGainForBlack(TChessboard& board);

// No man of `colour` (COLOUR_WHITE or COLOUR_BLACK) is attacked by a cheaper man or by more men
// than defend it.
bool ArePiecesSafe(const TChessboard& board, uint8_t colour);

// The entries of a reaching list that count: a pinned man does not, nor does an entry that
// follows, in a battery, behind a pinned line man.
int EffectiveReachCount(const uint8_t* entries, int count);
