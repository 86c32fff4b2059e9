#include "heuristics/position/loop_node_tests.h"

bool IsMoveInAllowedMoveSet(const TChessboard& /*node*/, const TMove& /*move*/)
{
    // stand-in: #67 no allowed-move set yet; every move is allowed.
    return true;
}
