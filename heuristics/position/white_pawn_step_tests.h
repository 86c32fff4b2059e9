#pragma once
// Safety of a white pawn's step.

#include "board/chessboard.h"

// The step of the white pawn on (fromFile, fromRank) to (toFile, toRank) is legal and its target
// cannot be taken once the pawn stands there.
// stand-in: #78 the step is legal, and Black does not attack the target once the pawn has left
// its square.
bool CheckWhitePawnStepSafe(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank);
// The same, and from the target the new piece sees the black king along a clear rank, file or
// diagonal with the pawn lifted.
// stand-in: #78 the line test here, the step's safety from the stand-in above.
bool CheckWhitePawnPromotionCheckSafe(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank);
