#include "heuristics/position/lone_pawn_tests.h"

// stand-in: #75 the pawn test is not built yet; no lone pawn is found.
bool IsLoneWhitePawnBelow(const TChessboard&, int, int) { return false; }
