/*
 * Clamps the box to the board and to the ranks a pawn can stand on before scanning, so the loop
 * needs no bounds test.
 */
#include "heuristics/ordering/king_box_counts.h"

#include <algorithm>

#include "board/chessboard.h"

uint8_t CountWhitePawnsInKingBox(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    uint8_t count = 0;
    for (int f = std::max(kf - 2, 0); f <= std::min(kf + 2, 7); ++f)
        for (int r = std::max(kr - 2, 1); r <= std::min(kr + 1, 6); ++r)
            if (node.squares[MakeSquare(f, r)] == WHITE_PAWN)
                ++count;
    return count;
}
