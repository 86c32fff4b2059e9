#include "heuristics/position/region_king_steps.h"

// stand-in: #73 builds the region walk; no walk is found.
uint8_t FindRegionKingStep(TChessboard&, uint8_t, Square, const KingRegionEntry&, const TSquareList64&, Square, Square*)
{
    return kNoSquare;
}
