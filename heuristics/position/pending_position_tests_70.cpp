#include "heuristics/position/pending_position_tests_70.h"

// stand-in: #77 no line is found.
bool CanWhiteDiscoverLineToSquare(TChessboard&, Square) { return false; }

// stand-in: #77 no capture is found.
Square FindSafeQueenCheckingCapture(TChessboard&) { return kNoSquare; }

// stand-in: #77 no capture is found.
Square FindSafeQueenCheckingCaptureScan(TChessboard&) { return kNoSquare; }
