#pragma once
// Check-sequence mate probes: White, to move, mates by giving check on every move while Black
// never has more than one answer that escapes a mate in one. Each black reply set is cut to that
// one answer before the recursion, which keeps the probes cheap enough for the verdict.
//
// One body with two switches: the mate-in-one test first, and the safety screens (a check that a
// black piece can simply take, or that the king takes unprotected, is not tried; an escape that
// takes the checker ends the try). The budget is min(half-moves left, limit); a budget of 1 or
// less answers false. The node is unchanged; children use the thread's node slots.

#include <cstdint>

#include "board/chessboard.h"

template <bool MateInOneFirst, bool Screens>
bool ForcedMateByChecks(TChessboard& node, uint16_t limit);

// Mate in one, or a chain of screened checks within the limit.
inline bool IsForcedMateByChecks(TChessboard& node, uint16_t limit)
{
    return ForcedMateByChecks<true, true>(node, limit);
}
// Mate in one, or a chain of unscreened checks within the limit.
inline bool IsForcedMateByChecksRec(TChessboard& node, uint16_t limit)
{
    return ForcedMateByChecks<true, false>(node, limit);
}
// Checks only, no mate-in-one test first, within 5 half-moves; deeper levels test mate in one.
bool IsForcedMateByChecksDepth5(TChessboard& node);
// The screened chain without the first mate-in-one test: the forcing-check search of the search
// roots, asked here by its own name.
bool IsForcedMateByChecksWithoutMateInOne(TChessboard& node, uint16_t limit);
