#include "heuristics/white_move_ordering.h"

int OrderWhiteMoves(TChessboard&, int count, TMove*, int& mateProven, uint8_t& forcingMoves, uint8_t, uint8_t*)
{
    // stand-in: the ordering stages are not built yet; the list keeps its order, every move is
    // searched, no mate is proven and no move is marked as forcing.
    mateProven = 0;
    forcingMoves = 0;
    return count;
}
