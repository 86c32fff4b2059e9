#pragma once
// Tests of the black king's neighbourhood that choose between the band and surround heuristics.

#include "board/chessboard.h"

// Decides SH_ASSERTBLACKKINGSURROUNDED (true) against SH_DONTLETKINGOUTOFBAND_TWO: the black king,
// lifted, has at most two flights, unless the key white figure, the material or the kings'
// placement rule it out.
// stand-in: #73 the surroundings tests are not built yet; the king is never judged surrounded.
bool IsBlackKingNearlySurrounded(TChessboard& node);
