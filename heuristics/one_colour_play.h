#pragma once
// Tests of positions in which play keeps to the squares of one colour.

#include "board/chessboard.h"

// Each white knight is one of the only guards of squares next to the black king.
bool AreWhiteKnightsSoleGuardsNearBlackKing(const TChessboard& node);
