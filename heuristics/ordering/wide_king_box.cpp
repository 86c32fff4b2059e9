/*
 * Counts white pawns in one pass over a clipped box round the black king.
 */
#include "heuristics/ordering/wide_king_box.h"

#include <algorithm>

#include "board/chessboard.h"

uint8_t CountWhitePawnsInWideKingBox(const TChessboard& node)
{
    const int f0 = std::max(node.blackKingFile - 3, 0), f1 = std::min(node.blackKingFile + 3, 7);
    // With the king on rank 0 both bounds become 1, so a single rank is left to scan.
    const int r0 = std::max(node.blackKingRank - 3, 1), r1 = std::min(node.blackKingRank + 1, 6);
    uint8_t count = 0;
    for (int f = f0; f <= f1; ++f)
        for (int r = r0; r <= r1; ++r)
            count += node.squares[MakeSquare(f, r)] == WHITE_PAWN;
    return count;
}
