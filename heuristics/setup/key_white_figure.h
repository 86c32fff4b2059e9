#pragma once
// The key White line piece and the squares Black can reach in safety.

#include "board/chessboard.h"

// Black can take on (file, rank) without being mated at once. With White to move and in check the
// reach alone answers; out of check White passes first. Black to move needs two half-moves left.
bool CanBlackSafelyReachSquare(TChessboard& node, int file, int rank);
