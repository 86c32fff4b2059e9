#include "search/white_king_probes.h"

bool ProbeWithWhiteKingOn(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t, uint8_t*)
{
    // stand-in: the relocation probe (the white king put on the square, every black reply made and
    // answered) is not built yet; it proves no square.
    return false;
}

bool ProbeWhiteKingRouteRung2(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t* reached)
{
    // stand-in: the route test of the configuration deepening is not built yet; it finds no
    // square, and no route through pawn-guarded squares.
    if (reached)
        *reached = 0;
    return false;
}
