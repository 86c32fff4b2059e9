#include "heuristics/position/candidate_position_tests.h"

#include <algorithm>
#include <cstdlib>

#include "heuristics/heuristic_flags.h"

bool IsBlackFigureBlocked(TChessboard& node, Square square, uint8_t kingCounts, uint8_t deep)
{
    const int file = FileOf(square), rank = RankOf(square);
    TSquareList visited, whiteList;
    uint8_t counter = 0;
    switch (node.squares[square]) {
    case BLACK_BISHOP:
        return IsBlackBishopBlocked(node, file, rank, counter, whiteList, kingCounts != 0, false, deep != 0, true);
    case BLACK_ROOK: return IsBlackRookBlocked(node, file, rank, counter, whiteList, kingCounts != 0, deep != 0);
    case BLACK_QUEEN: return IsBlackQueenBlocked(node, file, rank, visited, whiteList, kingCounts != 0, deep != 0);
    case BLACK_KNIGHT: return IsBlackKnightBlocked(node, file, rank, kingCounts != 0);
    default: return false;
    }
}
namespace {

// The squares strictly between (f, r) and the line `stop` along one axis are empty; the walk
// moves the rank (alongFile) or the file.
bool RunIsEmpty(const TChessboard& node, int f, int r, int stop, bool alongFile)
{
    const int from = alongFile ? r : f;
    const int step = Sign(stop - from);
    for (int v = from + step; v != stop && step != 0; v += step)
        if (node.squares[alongFile ? MakeSquare(f, v) : MakeSquare(v, r)] != 0)
            return false;
    return true;
}

// A rook near one of the king's lines, or with a clear run to the line next to it.
bool RookBearsOnKingLines(const TChessboard& node, Square rook)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int f = FileOf(rook), r = RankOf(rook);
    const int df = std::abs(f - kf), dr = std::abs(r - kr);
    if (df <= 1 && (dr <= 2 || RunIsEmpty(node, f, r, kr - Sign(kr - r), true)))
        return true;
    return dr <= 1 && (df <= 2 || RunIsEmpty(node, f, r, kf - Sign(kf - f), false));
}

// A queen within two squares, or whose walk towards the king meets a square next to it before
// any piece or the board's edge.
bool QueenBearsOnKingLines(const TChessboard& node, Square queen)
{
    const Square king = node.BlackKingSquare();
    if (KingDistance(queen, king) <= 2)
        return true;
    const int df = node.blackKingFile - FileOf(queen), dr = node.blackKingRank - RankOf(queen);
    if (std::abs(std::abs(df) - std::abs(dr)) > 2)
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = FileOf(queen) + sf, r = RankOf(queen) + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr) {
        const Square s = MakeSquare(f, r);
        if (KingDistance(s, king) == 1)
            return true;
        if (node.squares[s] != 0)
            return false;
    }
    return false;
}

}  // namespace

uint8_t CountHeavyPiecesOnBlackKingLines(const TChessboard& node)
{
    if (node.whiteRookCount == 0 && node.whiteQueenCount == 0)
        return 0;
    // Rooks first, then queens; the cache keeps two rooks and one queen at most.
    Square rooks[64], queens[64];
    int nr = 0, nq = 0;
    if (node.officerSquaresKept) {
        for (int i = 0; i < std::min<int>(node.whiteRookCount, 2); ++i)
            rooks[nr++] = node.whiteRookSquares[i];
        if (node.whiteQueenCount > 0)
            queens[nq++] = node.whiteQueenSquare;
    } else {
        for (int s = 0; s < 64; ++s) {
            if (node.squares[s] == WHITE_ROOK)
                rooks[nr++] = static_cast<Square>(s);
            else if (node.squares[s] == WHITE_QUEEN)
                queens[nq++] = static_cast<Square>(s);
        }
    }
    int count = 0;
    for (int i = 0; i < nr; ++i)
        count += RookBearsOnKingLines(node, rooks[i]) ? 1 : 0;
    for (int i = 0; i < nq; ++i)
        count += QueenBearsOnKingLines(node, queens[i]) ? 1 : 0;
    return static_cast<uint8_t>(count);
}
bool HasKingBandHeuristic(const TChessboard& node, bool surrounded)
{
    uint32_t band = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;
    if (surrounded)
        band |= SH_ASSERTBLACKKINGSURROUNDED;
    return (node.heuristics & band) != 0;
}
