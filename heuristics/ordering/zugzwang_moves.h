#pragma once
// Move sources of the zugzwang heuristics: the single queen's triangle manoeuvre
// (SH_ZUGZWANGTRIANGLES) and the moves toward the problem's target positions (SH_ZUGZWANG).

#include <cstdint>

#include "board/chessboard.h"

// The queen moves of the triangle manoeuvre (at most two) into `moves`; answers their number.
// Without exactly one white queen or without a black rook the node loses SH_ZUGZWANGTRIANGLES
// (its key recomputed) and the answer is 0. A triangle square that is not set gives no move.
uint8_t GetZugzwangTriangleQueenMoves(TChessboard& node, TMove* moves);
// Moves the queen moves of the triangle manoeuvre to the front of the list; index 0 is never
// examined, so of two moves found the one at the higher index ends up first.
void PromoteZugzwangTriangleMoves(TChessboard& node, uint8_t count, TMove* moves);
// Under SH_ZUGZWANG: at most one White move toward each of the problem's target positions, in
// move-key order; none with fewer than 14 half-moves left. Answers their number.
uint8_t CollectMovesTowardTargetPositions(TChessboard& node, TMove* moves);
