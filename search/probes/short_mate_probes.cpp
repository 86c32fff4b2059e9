#include "search/probes/short_mate_probes.h"

#include "registers/register_probes.h"

bool ProbeMateInTwoNoLookup(TChessboard& node) { return SearchShortMate<ShortMateStage::None, false, true>(node); }

bool ProbeMateInThreeNoLookup(TChessboard& node) { return SearchShortMate<ShortMateStage::Check, false, true>(node); }

bool FindMateInTwoNoLookup(TChessboard& node) { return SearchShortMate<ShortMateStage::Forcing, false, true>(node); }

// stand-in: #71 the iterative probe is not built yet; it finds nothing.
uint8_t ProbeShortMate(TChessboard& node, uint16_t fromPlies, uint16_t toPlies, uint8_t flag)
{
    (void)node;
    (void)fromPlies;
    (void)toPlies;
    (void)flag;
    return 0;
}
