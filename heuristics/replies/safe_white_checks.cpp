#include "heuristics/replies/safe_white_checks.h"

// stand-in: #59 the safe checks are not counted yet; none is found.
uint8_t CountSafeWhiteChecks(TChessboard& node, uint8_t square)
{
    (void)node;
    (void)square;
    return 0;
}
