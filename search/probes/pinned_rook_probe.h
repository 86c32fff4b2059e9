#pragma once
// The probe of a White queen pinning a Black rook against the Black king in long tasks.

#include "board/chessboard.h"

// True when its short searches prove a mate; `move` (may be null) receives the mating move.
// Restores the node's heuristic set; marks the thread while its inner searches run.
bool ProbeMateWithPinnedBlackRook(TChessboard& node, TMove* move = nullptr);
