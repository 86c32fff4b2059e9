#include "heuristics/position/filter_tests.h"

// stand-in: #69 the pin test is not built yet; no pinned piece is found.
bool FindPinnedBlackPieceAlongRank(const TChessboard& /*child*/, Square /*square*/) { return false; }

// stand-in: #67 see the header.
bool IsCornerQueenPawnPattern(TChessboard& /*node*/) { return false; }

// stand-in: see the header.
uint8_t TestTwoRooksAgainstMinorPiece(const TChessboard& /*node*/) { return 0; }
