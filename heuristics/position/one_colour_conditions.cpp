#include "heuristics/position/one_colour_conditions.h"

// stand-in: the one-colour tests are not built yet. Each refuses, so no line is switched to
// one-colour play and no black bishop is taken off the board.
bool IsBishopSquareHarmlessForOneColourPlay(const TChessboard& /*node*/, Square /*square*/) { return false; }
bool ArePawnsFixedForOneColourPlay(const TChessboard& /*node*/, uint8_t /*colour*/) { return false; }
bool AreKnightTargetSquaresCovered(const TChessboard& /*node*/) { return false; }
