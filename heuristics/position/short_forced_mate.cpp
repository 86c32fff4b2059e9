#include "heuristics/position/short_forced_mate.h"

// stand-in: #79 see the header.
uint8_t FindShortForcedMate(TChessboard&) { return kShortMateUndecided; }
// stand-in: #79 see the header.
uint8_t FindShortForcedMateByChecks(TChessboard&) { return kShortMateUndecided; }
// stand-in: #79 see the header.
uint8_t FindShortForcedMateDeep(TChessboard&) { return kShortMateUndecided; }
