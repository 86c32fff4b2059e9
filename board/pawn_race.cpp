#include "board/pawn_race.h"

bool CanWhitePawnPromoteInTime(const TChessboard& board, Square square)
{
    // stand-in: no race is computed yet, so no pawn is found to promote in time.
    (void)board;
    (void)square;
    return false;
}
