#include "heuristics/setup/heuristic_relaxation.h"

int8_t TryRelaxSpecialHeuristics(TChessboard& /*node*/)
{
    // stand-in: #45 the relaxation is not built; nothing is relaxed and the set stays as it is.
    return 0;
}
