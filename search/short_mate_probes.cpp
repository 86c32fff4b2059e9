/*
 * Both probes run one search template; its first flag admits mates in three.
 */
#include "search/short_mate_probes.h"

#include "registers/register_probes.h"

bool ProbeMateInTwoNoLookup(TChessboard& node) { return SearchShortMate<false, false, true>(node); }

bool ProbeMateInThreeNoLookup(TChessboard& node) { return SearchShortMate<true, false, true>(node); }
