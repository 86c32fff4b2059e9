#pragma once
// The two verdict tests that belong to no heuristic: the check test (White in check without an
// escape) and the closing material tests (White's material too small to mate in the moves left,
// or Black's defenders making the mate impossible). Their entries, VerdictCheckTest and
// VerdictClosingMaterialTests, are declared with the other sections.

#include <cstdint>

#include "heuristics/verdicts/verdict_sections.h"

// The closing tests' reason codes, recorded in logging mode.
enum TClosingReason : int32_t {
    kClosingLoneRookKingTooFar = -2,
    kClosingMinorNoBlackPlay = -3,
    kClosingMinorKingFree = -4,
    kClosingMinorOfficersFree = -5,
    kClosingMinorsKingOffEdge = -6,
    kClosingKnightsKingTooFar = -9,
    kClosingBishopKnightTooFar = -10,
    kClosingBishopsKingOffEdge = -11,
    kClosingMinorsAgainstRook = -12,
    kClosingQueenAgainstShield = -13,
};
