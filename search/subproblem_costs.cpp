#include "search/subproblem_costs.h"

// stand-in: the cost lookups are not built yet; no cost is known, so no register answer
// counts in the defence analysis.
bool LookupSubproblemCost(TChessProblem& /*problem*/, uint16_t /*halfMoves*/, const TChessboard& /*node*/,
    uint32_t /*heuristicSet*/, int32_t /*parametersKey*/)
{
    return false;
}
