/*
 * Measures what stands around the black king or acts on the squares next to it. One group of
 * functions counts pieces in a clamped box around the king; the other asks, piece by piece,
 * whether an officer bears on the king's area, with a rule for each kind of piece. The line rules
 * walk from the piece towards the king and stop at the first piece in the way, so they depend on
 * the current occupancy. These are rough measures: pins and the side to move play no part.
 */
#include "heuristics/position/king_neighbourhood_counts.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "threads/thread_analysis_data.h"

namespace {

// Both ends of each range are inclusive and lie within 0 to 7, so the loops over a box need no
// board test.
struct TKingBox {
    int firstFile, lastFile, firstRank, lastRank;
};

// King on g8 with radius 1: files 4 to 7 and ranks 5 to 7, twelve squares, the king's own
// included.
TKingBox BoxAroundBlackKing(const TChessboard& node, int radius)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    return {std::max(0, kf - radius - 1), std::min(7, kf + radius + 1), std::max(0, kr - radius - 1),
        std::min(7, kr + radius + 1)};
}

uint8_t CountCodeInBox(const TChessboard& node, const TKingBox& box, PieceCode code)
{
    uint8_t count = 0;
    for (int r = box.firstRank; r <= box.lastRank; ++r)
        for (int f = box.firstFile; f <= box.lastFile; ++f)
            if (node.squares[MakeSquare(f, r)] == code)
                ++count;
    return count;
}

// The diagonal walk from (f, r) towards the king: true at the first square next to the king,
// false at the first piece met before it.
bool DiagonalWalkReachesKing(const TChessboard& node, int f, int r)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = std::abs(f - kf), dr = std::abs(r - kr);
    // A diagonal step shortens both distances alike, so their difference stays until one reaches
    // zero. With a difference above 2 the walk passes the king without touching a neighbouring
    // square.
    if (std::abs(df - dr) > 2)
        return false;
    // Callers have already answered for distances up to 2, so here both steps are nonzero and the
    // walk is truly diagonal.
    const int sf = Sign(kf - f), sr = Sign(kr - r);
    for (int x = f + sf, y = r + sr; IsOnBoard(x, y); x += sf, y += sr) {
        if (KingDistance(x, y, kf, kr) <= 1)
            return true;
        if (node.squares[MakeSquare(x, y)] != 0)
            return false;
    }
    return false;
}

// The straight walk from (f, r) by (sf, sr): true when it reaches a square within one line of the
// king's (`within` tells) before a piece stands in its way.
template <class Within>
bool StraightWalkReaches(const TChessboard& node, int f, int r, int sf, int sr, Within within)
{
    for (int x = f + sf, y = r + sr; IsOnBoard(x, y); x += sf, y += sr) {
        // Asked before the square is tested for a piece, so an occupied target square still counts
        // as reached.
        if (within(x, y))
            return true;
        if (node.squares[MakeSquare(x, y)] != 0)
            return false;
    }
    return false;
}

bool RookBears(const TChessboard& node, int f, int r)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = std::abs(f - kf), dr = std::abs(r - kr);
    if (std::max(df, dr) <= 1)
        return true;
    // King on g8, rook on f1: the walk goes up the f-file and succeeds on f7, one rank from the
    // king, if f2 to f6 are empty.
    if (df <= 1)
        return StraightWalkReaches(node, f, r, 0, Sign(kr - r), [&](int, int y) { return std::abs(y - kr) <= 1; });
    if (dr <= 1)
        return StraightWalkReaches(node, f, r, Sign(kf - f), 0, [&](int x, int) { return std::abs(x - kf) <= 1; });
    return false;
}

// The squares strictly between `from` and `stop` along one line are all empty.
bool LineEmptyBetween(const TChessboard& node, int f, int r, int stopFile, int stopRank)
{
    // The two squares must share a rank, file or diagonal; otherwise the walk misses the stop
    // square and runs to the edge. The stop square itself is not examined.
    const int sf = Sign(stopFile - f), sr = Sign(stopRank - r);
    for (int x = f + sf, y = r + sr; IsOnBoard(x, y) && (x != stopFile || y != stopRank); x += sf, y += sr)
        if (node.squares[MakeSquare(x, y)] != 0)
            return false;
    return true;
}

bool QueenBears(const TChessboard& node, int f, int r)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = std::abs(f - kf), dr = std::abs(r - kr);
    // This close the queen counts whatever stands between.
    if (std::max(df, dr) <= 2)
        return true;
    // Up to the square next to the king's rank (file) on the queen's side.
    if (df <= 1 && LineEmptyBetween(node, f, r, f, kr + Sign(r - kr)))
        return true;
    if (dr <= 1 && LineEmptyBetween(node, f, r, kf + Sign(f - kf), r))
        return true;
    // Also tried after a blocked file or rank. With the king on g8, the queen on f5 and a piece on
    // f6, the walk over an empty g6 still reaches h7.
    return DiagonalWalkReachesKing(node, f, r);
}

}  // namespace

bool HasBlackPieceNearBlackKing(const TChessboard& node, int radius)
{
    const TKingBox box = BoxAroundBlackKing(node, radius);
    // The king's own square lies in the box and has to be skipped, or the answer would always be
    // true.
    for (int r = box.lastRank; r >= box.firstRank; --r)
        for (int f = box.firstFile; f <= box.lastFile; ++f)
            if ((f != node.blackKingFile || r != node.blackKingRank) && IsBlackPiece(node.squares[MakeSquare(f, r)]))
                return true;
    return false;
}

uint8_t CountBlackPawnsNearBlackKing(const TChessboard& node, int radius)
{
    if (node.blackPawnCount == 0)
        return 0;
    return CountCodeInBox(node, BoxAroundBlackKing(node, radius), BLACK_PAWN);
}

uint8_t CountWhitePawnsNearBlackKing(const TChessboard& node, int radius)
{
    if (node.whitePawnCount == 0)
        return 0;
    // A lowest rank index of 2 arises, for example, with the king on the fifth rank and radius 1:
    // 4 - 1 - 1 = 2.
    TKingBox box = BoxAroundBlackKing(node, radius);
    // A white pawn on the second rank is as near as one on the third: it may step twice.
    if (box.firstRank == 2)
        box.firstRank = 1;
    return CountCodeInBox(node, box, WHITE_PAWN);
}

uint8_t StoreBlackKingFlights(TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // Without analysis data the flights are only counted.
    uint8_t* flights = node.analysisData ? node.analysisData->m_aucBlackKingFlights : nullptr;
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            // A white piece that White does not cover counts as a flight, since the king can take
            // it. A square behind the king on a white line counts too, as the king still blocks
            // that line.
            if (IsBlackPiece(node.squares[MakeSquare(f, r)]) || IsSquareAttackedByWhite(node, f, r))
                continue;
            // The list is filled from the front, at most eight entries. Entries past the returned
            // count are not cleared, so a reader needs that count.
            if (flights)
                flights[count] = MakeSquare(f, r);
            ++count;
        }
    return count;
}

bool DoesPieceBearOnBlackKingArea(const TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    const int df = std::abs(f - node.blackKingFile), dr = std::abs(r - node.blackKingRank);
    const int kd = std::max(df, dr);
    // By kind: the verdict's capture filter asks it of the black officers White may take.
    switch (node.squares[square] & KIND_MASK) {
    case KIND_BISHOP: return kd <= 2 || DiagonalWalkReachesKing(node, f, r);
    case KIND_ROOK: return RookBears(node, f, r);
    case KIND_QUEEN: return QueenBears(node, f, r);
    // These are the offsets from which one jump can land next to the king: from 3 and 2 a jump of
    // 2 and 1 leaves 1 and 1, while from 3 and 3 it leaves a distance of 2.
    case KIND_KNIGHT: return kd <= 3 && df + dr <= 5;
    default: return false;
    }
}

uint8_t CountWhiteQueensNearBlackKing(const TChessboard& node)
{
    // This path answers at most 1, even with several white queens, while the scan below counts
    // each of them. The q < 64 test keeps a value that is no board square from being used as one.
    if (node.officerSquaresKept) {
        const Square q = node.whiteQueenSquare;
        return node.whiteQueenCount != 0 && q < 64 && QueenBears(node, FileOf(q), RankOf(q)) ? 1 : 0;
    }
    uint8_t count = 0;
    for (Square s = 0; s < 64; ++s)
        if (node.squares[s] == WHITE_QUEEN && QueenBears(node, FileOf(s), RankOf(s)))
            ++count;
    return count;
}

// Queens are judged by the same rule as in CountWhiteQueensNearBlackKing, so adding the two counts
// would count a queen twice.
uint8_t CountWhiteHeavyPiecesNearBlackKing(const TChessboard& node)
{
    uint8_t count = 0;
    for (Square s = 0; s < 64; ++s)
        if ((node.squares[s] == WHITE_QUEEN || node.squares[s] == WHITE_ROOK) && DoesPieceBearOnBlackKingArea(node, s))
            ++count;
    return count;
}

// Bishops count by distance or an open diagonal, knights by distance alone, so pieces in between
// matter only to the bishops.
uint8_t CountWhiteMinorPiecesNearBlackKing(const TChessboard& node)
{
    uint8_t count = 0;
    for (Square s = 0; s < 64; ++s)
        if ((node.squares[s] == WHITE_BISHOP || node.squares[s] == WHITE_KNIGHT) &&
            DoesPieceBearOnBlackKingArea(node, s))
            ++count;
    return count;
}
