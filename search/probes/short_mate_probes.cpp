#include "search/probes/short_mate_probes.h"

#include "registers/register_probes.h"

bool ProbeMateInTwoNoLookup(TChessboard& node)
{
    return SearchShortMate<ShortMateStage::None, false, true>(node);
}

bool ProbeMateInThreeNoLookup(TChessboard& node)
{
    return SearchShortMate<ShortMateStage::Check, false, true>(node);
}

bool FindMateInTwoNoLookup(TChessboard& node)
{
    return SearchShortMate<ShortMateStage::Forcing, false, true>(node);
}
