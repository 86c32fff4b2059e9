#include "heuristics/ordering/ordering_material_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/position/threat_position_tests.h"

// stand-in: the direct count with the king lifted.
uint8_t CountWhiteKingFreeSquares(TChessboard& node)
{
    const int file = node.whiteKingFile, rank = node.whiteKingRank;
    ScopedEmptySquare lifted(node, node.WhiteKingSquare());
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df != 0 || dr != 0) && IsOnBoard(f, r) && !IsWhitePiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByBlack(node, f, r))
                ++count;
        }
    return count;
}
