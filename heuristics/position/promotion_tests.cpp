#include "heuristics/position/promotion_tests.h"

bool WillWhitePawnPromote(TChessboard& /*node*/) { return false; }

uint8_t FindMostAdvancedWhitePawn(const TChessboard& node)
{
    if (node.whitePawnCount == 0)
        return kNoSquare;
    for (int s = 63; s >= 0; --s)
        if (node.squares[s] == WHITE_PAWN)
            return static_cast<uint8_t>(s);
    return kNoSquare;
}
