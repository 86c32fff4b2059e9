#pragma once
// Terms the relaxation's tests and the FindForcedMate choice share: material by the 9/5/3/3/1
// values, officer and man counts, and counts of men in a box round the black king. Pure
// functions of the node.

#include <cstdint>

#include "board/chessboard.h"

inline int16_t WhiteMaterialOf(const TChessboard& node)
{
    return static_cast<int16_t>(9 * node.whiteQueenCount + 5 * node.whiteRookCount +
        3 * (node.whiteBishopCount + node.whiteKnightCount) + node.whitePawnCount);
}
inline int16_t BlackMaterialOf(const TChessboard& node)
{
    return static_cast<int16_t>(9 * node.blackQueenCount + 5 * node.blackRookCount +
        3 * (node.blackBishopCount + node.blackKnightCount) + node.blackPawnCount);
}

// Squares of the box of radius `radius` round the black king (clipped to the board, the king's
// own square left out) whose piece code passes `test`.
template <typename Test>
int CountInBlackKingBox(const TChessboard& node, int radius, Test&& test)
{
    int count = 0;
    for (int f = node.blackKingFile - radius; f <= node.blackKingFile + radius; ++f)
        for (int r = node.blackKingRank - radius; r <= node.blackKingRank + radius; ++r)
            if (IsOnBoard(f, r) && !(f == node.blackKingFile && r == node.blackKingRank) &&
                test(node.squares[MakeSquare(f, r)]))
                ++count;
    return count;
}
// Black men (any code with the black colour bit) round the black king, the king itself not counted.
inline int CountBlackMenNearBlackKing(const TChessboard& node, int radius)
{
    return CountInBlackKingBox(node, radius, [](PieceCode c) { return IsBlackPiece(c); });
}
