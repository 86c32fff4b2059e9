#pragma once
// The quicker-mate search: iterative deepening for a mate shorter than the node's half-moves.

#include "board/chessboard.h"

// White to move: a mate within a limit computed from the node and the thread's quicker-mate
// counters.
bool LookForQuickerMateAdaptive(TChessboard& node);
