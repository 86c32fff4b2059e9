#include "heuristics/setup/set_up_neighbours.h"

// stand-in: #64 the king's pawn support is not judged yet; no pawn counts as supported.
bool IsBlackPawnSupportedByKing(const TChessboard& node)
{
    (void)node;
    return false;
}

// stand-in: #59 the safe checks are not counted yet; none is found.
uint8_t CountSafeWhiteChecks(TChessboard& node, uint8_t square)
{
    (void)node;
    (void)square;
    return 0;
}
