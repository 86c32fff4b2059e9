#include "heuristics/position/black_king_confinement.h"

bool CanQueenReachGuardedSquareNextToBlackKing(TChessboard&, Square) { return false; }
