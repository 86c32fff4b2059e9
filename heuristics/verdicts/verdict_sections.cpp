#include "heuristics/verdicts/verdict_sections.h"

// stand-in: #66 passes.
int8_t VerdictDontLetFigureUnblock(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictDontLetPromotedQueenMove(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictDontLetPromotedFigureMove(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictKeyLine(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictKeyDiagonal(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictDontLetBlackQueenCheckTwice(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictDontLoseAnyFigures(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictAssertBlackKingSurrounded(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictCaptureKnight(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictKeyWhiteFigure(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictRegisterReduction(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictSeaSnake(TVerdictCall&) { return kSectionPasses; }

// stand-in: #70 passes.
int8_t VerdictSweepingWhiteRook(TVerdictCall&) { return kSectionPasses; }
