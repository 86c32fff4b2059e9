#pragma once
// Line helpers shared by the reachability predicates and the heuristics.

#include "board/chessboard.h"

// A black rook-line piece has an orthogonal step onto a square without a black piece that its
// pin allows; steps (file-1), (file+1), (rank-1), (rank+1).
bool CanBlackSliderMoveOrthogonally(const TChessboard& board, int file, int rank);
// The same over the diagonal steps (-1,-1), (-1,+1), (+1,-1), (+1,+1).
bool CanBlackSliderMoveDiagonally(const TChessboard& board, int file, int rank);
