#include "heuristics/position/candidate_position_tests.h"

#include "heuristics/heuristic_flags.h"

// stand-in: #75 see the header.
bool IsBlackFigureBlocked(TChessboard&, Square, uint8_t, uint8_t) { return false; }
// stand-in: #82 see the header.
uint8_t CountHeavyPiecesOnBlackKingLines(const TChessboard&) { return 0; }
bool HasKingBandHeuristic(const TChessboard& node, bool surrounded)
{
    uint32_t band = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;
    if (surrounded)
        band |= SH_ASSERTBLACKKINGSURROUNDED;
    return (node.heuristics & band) != 0;
}
