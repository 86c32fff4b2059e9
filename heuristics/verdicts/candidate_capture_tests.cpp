#include "heuristics/verdicts/candidate_capture_tests.h"

// stand-in: #68 see the header.
bool CanWhitePieceCaptureFreely(TChessboard&, Square) { return false; }
// stand-in: #68 see the header.
bool HasSafeCheckChainToMate(TChessboard&, Square) { return false; }
