#pragma once
// The SH_3MOVESTOMATE section of the move verdict: with at most one white rook or queen left,
// a roomy black king far from the white king and from the edge cannot be mated in the few moves
// that remain. It objects with 1 or passes; its entry, VerdictThreeMovesToMate, is declared with
// the other sections.

#include "heuristics/verdicts/verdict_sections.h"
