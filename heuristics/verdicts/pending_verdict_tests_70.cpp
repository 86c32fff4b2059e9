#include "heuristics/verdicts/pending_verdict_tests_70.h"

// stand-in: #69 no escape is found.
uint8_t CountBlackKingEscapesForVerdict(TChessboard&, uint8_t, int8_t) { return 0; }

// stand-in: #69 no escape is found.
uint8_t CountBlackKingEscapesEdgeHalfForVerdict(TChessboard&, uint8_t, int8_t) { return 0; }

// stand-in: #69 no double check is found.
bool HasDoubleCheckLeavingFewFlights(TChessboard&) { return false; }
