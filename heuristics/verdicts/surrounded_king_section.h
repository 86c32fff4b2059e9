#pragma once
// The SH_ASSERTBLACKKINGSURROUNDED section's second half, on its own for its tests.

#include <cstdint>

#include "heuristics/verdicts/verdict_frame.h"

// After a reply that left the black king more escapes than the section allows: White's excuses
// (material won, a promotion, a recapture, a double check, a queen approach, a quick mate), else
// the objection. Answers kSectionPasses, kSectionAccepts or kVerdictHopeless.
int8_t JudgeBlackKingBreakout(TVerdictCall& call);
