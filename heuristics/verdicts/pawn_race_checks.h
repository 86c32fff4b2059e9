#pragma once
// Pawn-race checks of the move verdict.

#include "board/chessboard.h"

// After Black's reply: White, with a pawn and at least two officers, promotes in time against a
// bare black king, now or after one of its captures takes Black's only other piece.
bool CanPromoteAgainstBareKingSoon(TChessboard& node);
// After Black's reply, a straight pawn push: White stops that pawn (a white pawn takes it, its
// path is blocked, the white king catches it in time) or has a mating attack instead.
bool CanWhiteHandleBlackPawnPush(TChessboard& node);

// The number of king steps of the shortest route from (fromFile, fromRank) to (toFile, toRank)
// over squares the 64-byte mask marks 1 (the target among them); 0 from the target itself, 255
// when there is no route.
uint8_t CountKingStepsThroughMask(const TChessboard& node, int fromFile, int fromRank, int toFile, int toRank,
    const uint8_t* mask);
