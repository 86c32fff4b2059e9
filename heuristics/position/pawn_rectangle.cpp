#include "heuristics/position/pawn_rectangle.h"

// stand-in: #75 see the header.
bool IsWhitePawnInRectangle(const TChessboard&, int, int, int, int) { return false; }
