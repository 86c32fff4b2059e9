#include "heuristics/ordering/board_predicates.h"

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "board/setup.h"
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

// stand-in: #67 builds the forward trace; both modes follow the whole line from the root.
uint8_t TraceSquareForward(const TChessboard& node, uint8_t square, uint8_t)
{
    return TraceSquareFromRoot(node, square);
}
