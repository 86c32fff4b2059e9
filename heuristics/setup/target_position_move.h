#pragma once
// The White move toward one of the problem's target positions: a move that reaches the target or
// from which White can force it within a short horizon. The target-position moves of SH_ZUGZWANG
// ask it once per target.

#include "board/chessboard.h"
#include "board/moves.h"

// Half-moves within which White must force the target: after a move with no difference left, and
// after a move with one difference in the quick and in the second pass.
constexpr uint8_t kTargetHorizon = 4;
constexpr uint8_t kTargetQuickHorizon = 2;

// White to move: inserts into `moves` the first White move, in the order toward the target, that
// reaches `target` or forces it; true when one was found. More than one man away from the target,
// or an officer the node lacks, gives false before any move is generated. Trial moves go to the
// thread's node slot after the node.
bool FindMoveTowardTargetPosition(TChessboard& node, const TChessboard& target, const TSquareList& loosePawns,
    TMoveSet& moves);
