#include "heuristics/position/region_king_steps.h"

// stand-in: #73 builds the region walk; no walk is found.
uint8_t FindRegionKingStep(TChessboard&, uint8_t, Square, const KingRegionEntry&, const TSquareList64&, Square, Square*)
{
    return kNoSquare;
}

// stand-in: #73 plans no march: flag 0, no pawn on the route, no step.
uint8_t ChooseKingRegionStep(TChessboard&, const KingRegionEntry*, uint8_t& pawnOnRoute, Square* step)
{
    pawnOnRoute = 0;
    if (step)
        *step = kNoSquare;
    return 0;
}
