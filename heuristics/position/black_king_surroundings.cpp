#include "heuristics/position/black_king_surroundings.h"

bool IsBlackKingNearlySurrounded(const TChessboard&) { return false; }
