#include "heuristics/ordering/board_predicates.h"

void ClearKeyFigureAndFfmHeuristics(TChessboard& /*node*/)
{
    // stand-in: #49 not built; the node's set stays as it is.
}
