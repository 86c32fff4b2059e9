#pragma once
// Node tests of the analysis loops.

#include "board/chessboard.h"

// True when the problem's allowed-move set is empty or holds the move (from, to and promotion
// kind).
bool IsMoveInAllowedMoveSet(const TChessboard& node, const TMove& move);
