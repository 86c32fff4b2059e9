#pragma once
// Move-list services of the White-to-move node: known moves, the repetition filter of the key
// figure.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Puts the known moves the list lacks (same from, to and promotion kind) and White may play here
// (pseudo-legal) at the list's front, each before those put there earlier, so that they stand in
// reverse set order; moves already listed stay where they are. A full list (kMaxMoves) takes no
// more. Answers the new count.
uint8_t PromoteKnownMoves(TChessboard& node, TMove* moves, uint8_t count, const TMoveSet& known);
// White's checking moves after which Black's only answer takes its last move back without
// repeating an earlier position; answers their number. The list has room for kMaxMoves moves.
uint8_t RemoveMovesAllowingRepetition(TChessboard& node, TMove* moves);
