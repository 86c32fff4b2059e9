#pragma once
// Safety of a white pawn's step.

#include "board/chessboard.h"

// The step of the white pawn on (fromFile, fromRank) to (toFile, toRank) is legal and its target
// cannot be taken once the pawn stands there.
// stand-in: #78 the step is legal, and Black does not attack the target once the pawn has left
// its square.
bool CheckWhitePawnStepSafe(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank);
