#pragma once
// The double-check probe of the move verdict.

#include "board/chessboard.h"

// White, to move, has a double check by a piece that stands between a white line piece and the
// black king, after which the king has fewer than three flights. Trial moves are made in the
// thread's child slot; the node itself is unchanged.
bool HasDoubleCheckLeavingFewFlights(TChessboard& node);
