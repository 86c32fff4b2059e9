#include "search/white_move_filters.h"

#include "threads/thread_analysis_data.h"

uint32_t FilterWhiteMove(TChessboard& node, TChessboard& child)
{
    if (node.relaxationStage != 1 || !(child.heuristics & kFilteredHeuristics))
        return 0;
    return ScreenWhiteMove(node, child, GenericNodeScreenSwitches(*node.analysisData));
}

bool IsMateDoubtful(const TChessboard& board)
{
    if (!board.parent || !board.parent->analysisData || board.IsWhiteToMove())
        return false;
    // The filter may change the child's set and flags: the boards stay as they are.
    TChessboard node = *board.parent;
    TChessboard child = board;
    child.parent = &node;
    return FilterWhiteMove(node, child) != 0;
}
