#include "heuristics/one_colour_play.h"

// stand-in: the knight-guard test is not built yet; no knight is found to be a sole guard.
bool AreWhiteKnightsSoleGuardsNearBlackKing(const TChessboard& /*node*/) { return false; }
