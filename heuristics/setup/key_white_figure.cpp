#include "heuristics/setup/key_white_figure.h"

// stand-in: #40 builds the safe-reach test; Black is never found to reach the square safely.
bool CanBlackSafelyReachSquare(TChessboard& /*node*/, int /*file*/, int /*rank*/) { return false; }
