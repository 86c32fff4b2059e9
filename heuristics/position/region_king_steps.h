#pragma once
// King walks over a king-region table: the first step of a walk of a given depth through the
// region squares toward a target, the white king's next step of the king march, and the region
// squares between two squares. The table is read only; the caller holds its entry.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/ordering/king_region_cache.h"

// The final square of a king walk of at most `depth` steps from `from` over the entry's region
// squares (no square twice, none of `visited`), `excluded` left out; its first step goes to `out`
// when given. 255 when there is none or the solve is stopped.
uint8_t FindRegionKingStep(TChessboard& node, uint8_t depth, Square from, const KingRegionEntry& entry,
    const TSquareList64& visited, Square excluded, Square* out);

// The white king's next step of the king march over the entry's region (none: null): answers the
// march flag (0 or 1), sets `pawnOnRoute` when a white pawn stands on the king's route, and writes
// the step (255 none) to `step` when given.
uint8_t ChooseKingRegionStep(TChessboard& node, const KingRegionEntry* entry, uint8_t& pawnOnRoute, Square* step);

// The region squares (positive marks) next to `record.a`, `a` itself left out, that are next to
// `record.b`; `out` is cleared first and returned.
struct TRegionSquarePair {
    Square a;
    uint8_t unused;
    Square b;
};
TSquareList& ListRegionSquaresNextToBoth(TSquareList& out, const TRegionSquarePair& record, const uint8_t* marks);

// The black pawns on marked squares of the region square list (the first `count` of `squares`)
// that can step down their file, appended to `out` without duplicates; whether there is one.
bool CollectAdvancingBlackPawnsInRegion(const TChessboard& node, uint8_t count, const uint8_t* squares,
    const uint8_t* marks, TSquareList& out);
