/*
 * Counts white pawns near the black king, looking deeper below it than above.
 */
#include "heuristics/position/black_king_ring_counts.h"

#include <algorithm>

uint8_t CountWhitePawnsInWideKingBox(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    uint8_t count = 0;
    // A king on file 0, rank 7 gives files 0 to 3 and ranks 4 to 6.
    for (int f = std::max(kf - 3, 0); f <= std::min(kf + 3, 7); ++f)
        for (int r = std::max(kr - 3, 1); r <= std::min(kr + 1, 6); ++r)
            if (node.squares[MakeSquare(f, r)] == WHITE_PAWN)
                ++count;
    return count;
}
