/*
 * Answers small geometric questions about the black king's surroundings for the escape estimate:
 * whether a flight list hugs a corner, whether a line is covered by a white rook or queen, and how
 * many squares near the king are free. The line tests share one walk that stops at the first
 * occupied square. They start from the king's stored coordinates, so they also work while the king
 * is lifted off the board.
 */
#include "board/king_box.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_confinement.h"

namespace {

// b1, a2, g1, h2, a7, b8, h7, g8.
bool IsCornerNeighbour(int f, int r)
{
    return IsEdgeSquare(f, r) && !IsCorner(f, r) && (f <= 1 || f >= 6) && (r <= 1 || r >= 6);
}

// Walks from (f, r) by (df, dr); the first occupied square decides. `stop`: nothing found.
int FirstOnWalk(const TChessboard& b, int f, int r, int df, int dr)
{
    // The starting square itself is not looked at. The result is 1 for a white rook or queen, 0
    // for another piece and -1 when the walk leaves the board.
    for (f += df, r += dr; IsOnBoard(f, r); f += df, r += dr)
        if (const PieceCode c = b.squares[MakeSquare(f, r)])
            return IsWhiteOrthogonalPiece(c) ? 1 : 0;
    return -1;
}

bool LineCovered(const TChessboard& b, int f, int r, int df, int dr)
{
    // Any other piece on (f, r) does not block: both walks start beyond it.
    if (IsWhiteOrthogonalPiece(b.squares[MakeSquare(f, r)]))
        return true;
    if (FirstOnWalk(b, f, r, df, dr) == 1)
        return true;
    return FirstOnWalk(b, f, r, -df, -dr) == 1;
}

}  // namespace

bool IsCornerFlightPattern(const uint8_t* squares, uint8_t count)
{
    bool corner = false;
    int neighbours = 0;
    uint8_t last = kNoSquare;
    for (uint8_t i = 0; i < count; ++i) {
        const int f = FileOf(squares[i]), r = RankOf(squares[i]);
        if (IsCorner(f, r))
            corner = true;
        else if (IsCornerNeighbour(f, r)) {
            ++neighbours;
            last = squares[i];
        }
    }
    if (!corner || neighbours == 0)
        return false;
    if (neighbours >= 2)
        return true;
    // A single corner neighbour needs a further edge square beside it: a1, b1, c1 passes, while
    // a1, b1, b2 fails because b2 is not on the edge.
    for (uint8_t i = 0; i < count; ++i) {
        const int f = FileOf(squares[i]), r = RankOf(squares[i]);
        if (squares[i] != last && IsEdgeSquare(f, r) && !IsCorner(f, r) &&
            KingDistance(f, r, FileOf(last), RankOf(last)) == 1)
            return true;
    }
    return false;
}

bool IsFileCoveredByWhiteRookOrQueen(const TChessboard& b, int file)
{
    if (file < 0 || file >= 8)
        return false;
    return LineCovered(b, file, b.blackKingRank, 0, +1);
}

bool IsRankCoveredByWhiteRookOrQueen(const TChessboard& b, int rank)
{
    if (rank < 0 || rank >= 8)
        return false;
    return LineCovered(b, b.blackKingFile, rank, +1, 0);
}

bool CanBlackOfficerReachKingBox(const TChessboard& b)
{
    // The collector returns the whole list's count, so the list must start empty for this test.
    TSquareList guards{};
    return CollectBlackGuardsOfKingZone(b, guards) > 0;
}

uint8_t CountFreeSquaresTwoFromBlackKingUpTo3(const TChessboard& b)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    uint8_t n = 0;
    for (int df = -2; df <= 2; ++df) {
        for (int dr = -2; dr <= 2; ++dr) {
            if (std::abs(df) != 2 && std::abs(dr) != 2)
                continue;
            // The king stays where the caller left it; if it is on its square, it shields the
            // squares behind it from line pieces.
            const int f = kf + df, r = kr + dr;
            if (IsOnBoard(f, r) && !IsBlackPiece(b.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(b, f, r))
                if (++n == 3)
                    return n;
        }
    }
    return n;
}

uint8_t CountFreeSquaresAroundEdgeHalf(TChessboard& b, int file, int rank)
{
    ScopedEmptySquare lifted(b, b.BlackKingSquare());
    int free = 0, edge = 0;
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackPiece(b.squares[MakeSquare(f, r)]))
                continue;
            if (!IsSquareAttackedByWhite(b, f, r)) {
                ++free;
                edge += IsEdgeSquare(f, r);
            }
        }
    }
    // The division rounds down, so a lone edge square counts in full: five free squares, three of
    // them on the edge, give 5 - 1 = 4.
    return static_cast<uint8_t>(free - edge / 2);
}
