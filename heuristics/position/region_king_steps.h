#pragma once
// King walks over a king-region table: the first step of a walk of a given depth through the
// region squares toward a target.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/ordering/king_region_cache.h"

// The final square of a king walk of at most `depth` steps from `from` over the entry's region
// squares (no square twice, none of `visited`), `excluded` left out; its first step goes to `out`
// when given. 255 when there is none or the solve is stopped.
uint8_t FindRegionKingStep(TChessboard& node, uint8_t depth, Square from, const KingRegionEntry& entry,
    const TSquareList64& visited, Square excluded, Square* out);
