#pragma once
// Pawn-race checks of the move verdict.

#include "board/chessboard.h"

// After Black's reply: White, with a pawn and at least two officers, promotes in time against a
// bare black king, now or after one of its captures takes Black's only other piece.
bool CanPromoteAgainstBareKingSoon(TChessboard& node);
// After a black pawn's straight push: White can stop that pawn or has a mating attack instead.
// stand-in: #67 the pawn-push rules are not built yet; White is never found to handle the push.
bool CanWhiteHandleBlackPawnPush(TChessboard& node);
