#pragma once
// Tests of how closely White hems in the black king.

#include "board/chessboard.h"

// stand-in: #68 the white queen on `square` can go next to the black king, supported and safe;
// it is never found to.
bool CanQueenReachGuardedSquareNextToBlackKing(TChessboard& node, Square square);
