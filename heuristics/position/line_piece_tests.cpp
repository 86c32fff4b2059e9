#include "heuristics/position/line_piece_tests.h"

// stand-in: #73 the reply walk is not built yet; a refuting reply is assumed, so no caller reads
// the king as hemmed in.
uint8_t MaxBlackKingFlightsAfterReply(TChessboard&) { return 9; }

// stand-in: #73 the line walk is not built yet; no backing piece is found.
bool HasWhiteLinePieceBehindSquare(const TChessboard&, int, int, bool) { return false; }

// stand-in: #77 answers false.
bool CanControlSquareAlongFile(const TChessboard&, int, int, Square) { return false; }
// stand-in: #77 answers false.
bool CanControlSquareAlongRank(const TChessboard&, int, int, Square) { return false; }
