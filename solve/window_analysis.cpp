#include "solve/window_analysis.h"

// stand-in: #80 no threat is found until the threat search exists.
bool ThreatensMateWithinPlies(TChessboard& node, uint16_t plies, TThreatMap& threats)
{
    (void)node;
    (void)plies;
    (void)threats;
    return false;
}

// stand-in: #80 no move is classified until the classification by precalculated data exists.
uint8_t ClassifyMovesByGlobalRegister(TChessboard& /*board*/, TGlobalRegister* /*reg*/, TOutcomeMap& /*outcomes*/)
{
    return 0;
}
