#include "heuristics/position/filter_tests.h"

// stand-in: the pin test is not built yet; no pinned piece is found.
bool FindPinnedBlackPieceAlongRank(const TChessboard& /*child*/, Square /*square*/) { return false; }

// stand-in: the promotion test is not built yet; no such pawn is found.
bool CanWhitePawnPromoteOnUnguardedSquare(TChessboard& /*node*/) { return false; }

// stand-in: see the header.
bool IsCornerQueenPawnPattern(TChessboard& /*node*/) { return false; }

// stand-in: see the header.
uint8_t TestTwoRooksAgainstMinorPiece(const TChessboard& /*node*/) { return 0; }
