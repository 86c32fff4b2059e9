#pragma once
// Move sources of the zugzwang heuristics.

#include <cstdint>

#include "board/chessboard.h"

// The queen moves of the triangle manoeuvre under SH_ZUGZWANGTRIANGLES; answers their number.
uint8_t GetZugzwangTriangleQueenMoves(TChessboard& node, TMove* moves);
// Moves the queen moves of the triangle manoeuvre to the front of the list.
void PromoteZugzwangTriangleMoves(TChessboard& node, TMove* moves, uint8_t count);
// Under SH_ZUGZWANG: White's moves toward the stored target positions; answers their number.
uint8_t CollectMovesTowardTargetPositions(TChessboard& node, TMove* moves);
