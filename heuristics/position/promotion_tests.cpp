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

uint8_t CountAdvancedBlackPawns(const TChessboard& node, uint8_t flag)
{
    int count = 0;
    for (int r = 1; r <= (flag ? 2 : 1); ++r)
        for (int f = 0; f < 8; ++f)
            count += IsBlackPawnCode(node.squares[MakeSquare(f, r)]);
    return static_cast<uint8_t>(count);
}
