#include "heuristics/ordering/board_predicates.h"

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"

void ClearKeyFigureAndFfmHeuristics(TChessboard& node)
{
    if (node.heuristics & SH_KEYWHITEFIGURE) {
        node.heuristics &= ~SH_KEYWHITEFIGURE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
    if (node.heuristics & SH_FINDFORCEDMATE) {
        node.heuristics &= ~SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
}
