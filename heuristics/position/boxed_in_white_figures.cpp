#include "heuristics/position/boxed_in_white_figures.h"

uint8_t CountWhiteFiguresBlockedByOwnPawns(const TChessboard&) { return 0; }

uint8_t CountBoxedInWhiteFigures(const TChessboard&) { return 0; }
