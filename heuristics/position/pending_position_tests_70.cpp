#include "heuristics/position/pending_position_tests_70.h"

// stand-in: #78 no promotion is found.
bool WasQueenPromotedRecently(const TChessboard&) { return false; }
