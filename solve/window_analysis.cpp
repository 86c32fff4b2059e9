#include "solve/window_analysis.h"

// stand-in: #80 no threat is found until the threat search exists.
bool ThreatensMateWithinPlies(TChessboard& node, uint16_t plies, TThreatMap& threats)
{
    (void)node;
    (void)plies;
    (void)threats;
    return false;
}
