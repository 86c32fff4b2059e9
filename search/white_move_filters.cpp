#include "search/white_move_filters.h"

#include "threads/thread_analysis_data.h"

uint32_t FilterWhiteMove(TChessboard& node, TChessboard& child)
{
    if (node.relaxationStage != 1 || !(child.heuristics & kFilteredHeuristics))
        return 0;
    return ScreenWhiteMove(node, child, GenericNodeScreenSwitches(*node.analysisData));
}
