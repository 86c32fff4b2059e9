#include "heuristics/position/pawn_rectangle.h"

// stand-in: #75 see the header.
bool IsWhitePawnInRectangle(const TChessboard&, int, int, int, int) { return false; }

// stand-in: #75 see the header.
bool IsBlackPawnInRectangle(const TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank)
{
    for (int r = firstRank; r <= lastRank; ++r)
        for (int f = firstFile; f <= lastFile; ++f)
            if (f >= 0 && f < 8 && r >= 0 && r < 8 && IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                return true;
    return false;
}
