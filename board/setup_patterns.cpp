/*
 * Looks at the black king's surroundings by scanning a square box around it, clipped to the board.
 * HasFewBlackNeighbours tests White's material first and scans only when that passes. Results are
 * recounted on each call from `squares` and the stored king coordinates, so the two must agree.
 */
#include "board/setup_patterns.h"

#include <algorithm>

namespace {}  // namespace

bool HasFewBlackNeighbours(const TChessboard& board)
{
    if (board.whiteRookCount != 0 || board.whiteQueenCount != 0 || board.whitePawnCount == 0 ||
        board.whiteBishopCount + board.whiteKnightCount > 1)
        return false;
    const uint8_t neighbours = CountBlackKingNeighbours(board);
    return IsCorner(board.blackKingFile, board.blackKingRank) ? neighbours == 0 : neighbours < 2;
}

uint8_t CountBlackKingNeighbours(const TChessboard& board)
{
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    uint8_t neighbours = 0;
    // The king's own square is skipped because its code is black too. On a1 the clipped box leaves
    // a2, b1 and b2.
    for (int f = std::max(kf - 1, 0); f <= std::min(kf + 1, 7); ++f)
        for (int r = std::max(kr - 1, 0); r <= std::min(kr + 1, 7); ++r)
            if ((f != kf || r != kr) && IsBlackPiece(board.squares[MakeSquare(f, r)]))
                ++neighbours;
    return neighbours;
}

template <int Radius>
uint8_t CountBlackPawnsInKingBox(const TChessboard& board)
{
    static_assert(Radius >= 1 && Radius <= 7);
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    uint8_t pawns = 0;
    for (int f = std::max(kf - Radius, 0); f <= std::min(kf + Radius, 7); ++f)
        for (int r = std::max(kr - Radius, 0); r <= std::min(kr + Radius, 7); ++r)
            if (board.squares[MakeSquare(f, r)] == BLACK_PAWN)
                ++pawns;
    return pawns;
}

// The template body is visible only here, so a new radius needs its own instantiation line for
// other files to link.
template uint8_t CountBlackPawnsInKingBox<1>(const TChessboard&);
template uint8_t CountBlackPawnsInKingBox<2>(const TChessboard&);
