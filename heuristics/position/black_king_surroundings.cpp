#include "heuristics/position/black_king_surroundings.h"

// stand-in: #73 the surroundings tests are not built yet; the king is never judged surrounded.
bool IsBlackKingNearlySurrounded(TChessboard& /*node*/) { return false; }
