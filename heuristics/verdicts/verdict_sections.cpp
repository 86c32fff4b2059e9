#include "heuristics/verdicts/verdict_sections.h"

// stand-in: #69 passes.
int8_t VerdictDontLetKingOutOfBand(TVerdictCall&) { return kSectionPasses; }

// stand-in: #69 passes.
int8_t VerdictDontLetKingOutOfBandTwo(TVerdictCall&) { return kSectionPasses; }

// stand-in: #69 passes.
int8_t VerdictDontLeaveMainDiagonal(TVerdictCall&) { return kSectionPasses; }
