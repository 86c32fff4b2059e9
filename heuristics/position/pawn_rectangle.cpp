/*
 * Tells whether a pawn of one side stands inside a block of files and ranks, both ends included.
 * Both tests share one scan that stops at the first pawn found.
 */
#include "heuristics/position/pawn_rectangle.h"

#include <algorithm>

namespace {

template <typename IsPawn>
bool IsPawnInRectangle(const TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank, IsPawn isPawn)
{
    // Clamping lets callers pass bounds beyond the board, such as king file - 1 on the a-file; a
    // range that is empty after clamping finds nothing.
    for (int f = std::max(firstFile, 0); f <= std::min(lastFile, 7); ++f)
        for (int r = std::max(firstRank, 0); r <= std::min(lastRank, 7); ++r)
            if (isPawn(node.squares[MakeSquare(f, r)]))
                return true;
    return false;
}

}  // namespace

bool IsWhitePawnInRectangle(const TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank)
{
    if (node.whitePawnCount == 0)
        return false;
    if (node.whitePawnCount == 1) {
        // The one pawn's square answers without a scan of the rectangle.
        const auto* end = node.squares + 64;
        const auto* pawn = std::find(node.squares, end, WHITE_PAWN);
        // Guards against computing a file and rank from the end pointer.
        if (pawn == end)
            return false;
        const int f = FileOf(static_cast<Square>(pawn - node.squares)),
                  r = RankOf(static_cast<Square>(pawn - node.squares));
        return f >= firstFile && f <= lastFile && r >= firstRank && r <= lastRank;
    }
    return IsPawnInRectangle(node, firstFile, firstRank, lastFile, lastRank,
        [](PieceCode c) { return c == WHITE_PAWN; });
}

bool IsBlackPawnInRectangle(const TChessboard& node, int firstFile, int firstRank, int lastFile)
{
    // The scan stops at rank 6, as a black pawn never stands on the eighth rank.
    return IsPawnInRectangle(node, firstFile, firstRank, lastFile, 6, [](PieceCode c) { return IsBlackPawnCode(c); });
}
