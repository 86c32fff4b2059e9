#include "heuristics/setup/confined_pieces.h"

#include <cstdlib>

#include "board/attack_sets.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/boxed_in_figures.h"
#include "board/reach.h"

namespace {

bool IsWhitePawnAbove(const TChessboard& node, int file, int rank)
{
    return rank < 7 && node.squares[MakeSquare(file, rank + 1)] == WHITE_PAWN;
}
bool IsWhitePawnBelow(const TChessboard& node, int file, int rank)
{
    return rank > 0 && node.squares[MakeSquare(file, rank - 1)] == WHITE_PAWN;
}

// A white pawn directly below or above the square, and Black does not attack the square.
bool IsPawnBackedAndSafe(const TChessboard& node, int file, int rank)
{
    return (IsWhitePawnBelow(node, file, rank) || IsWhitePawnAbove(node, file, rank)) &&
        !IsSquareAttackedByBlack(node, file, rank);
}

// The direction from (fromFile, fromRank) to (toFile, toRank) when both lie on one rank, file or
// diagonal; false otherwise or for the same square.
bool LineDirection(int fromFile, int fromRank, int toFile, int toRank, int& df, int& dr)
{
    const int fd = toFile - fromFile, rd = toRank - fromRank;
    if ((fd == 0 && rd == 0) || (fd != 0 && rd != 0 && std::abs(fd) != std::abs(rd)))
        return false;
    df = (fd > 0) - (fd < 0);
    dr = (rd > 0) - (rd < 0);
    return true;
}

// A square on an edge shares that edge's file or rank with the king on (kingFile, kingRank).
bool SharesEdgeLine(int file, int rank, int kingFile, int kingRank)
{
    return ((file == 0 || file == 7) && kingFile == file) || ((rank == 0 || rank == 7) && kingRank == rank);
}

// The walk's officer test: a white officer beside the file is harmless only when X stands on an open
// line to the black king with a white line piece behind it and the officer stands off that line.
bool IsOfficerBesideHarmless(const TChessboard& node, int file, int rank, int sideFile, int sideRank)
{
    int df = 0, dr = 0;
    if (!LineDirection(file, rank, node.blackKingFile, node.blackKingRank, df, dr) ||
        !IsLineOpenToBlackKing(node, file, rank))
        return false;
    int sdf = 0, sdr = 0;
    if (LineDirection(sideFile, sideRank, node.blackKingFile, node.blackKingRank, sdf, sdr) && sdf == df && sdr == dr)
        return false;
    if (IsEdgeSquare(file, rank) &&
        (!SharesEdgeLine(file, rank, node.blackKingFile, node.blackKingRank) || node.BlackKingEdgeDistance() != 0))
        return false;
    return true;
}

// The white pawn is pinned to the white king so that it may not capture: it stands on a line with
// the king, off the edge or on an edge line the king shares, and a black line piece stands behind.
bool IsPawnPinnedAgainstWhiteKing(const TChessboard& node, int file, int rank)
{
    int df = 0, dr = 0;
    if (!LineDirection(file, rank, node.whiteKingFile, node.whiteKingRank, df, dr))
        return false;
    if (IsEdgeSquare(file, rank) && !SharesEdgeLine(file, rank, node.whiteKingFile, node.whiteKingRank))
        return false;
    return IsLineOpenToWhiteKing(node, file, rank);
}

// Scanning the pawn's file upward from the first rank (its own square skipped, the white
// king passed over, black pawns below it passed over), the first man met is no black pawn above it.
bool IsFileAbovePawnFree(const TChessboard& node, int file, int rank)
{
    for (int r = 0; r < 8; ++r) {
        if (r == rank)
            continue;
        const PieceCode c = node.squares[MakeSquare(file, r)];
        if (c == 0 || c == WHITE_KING)
            continue;
        if (IsBlackPawnCode(c)) {
            if (r > rank)
                return false;
            continue;
        }
        return true;
    }
    return true;
}

bool HasBlackPawnAboveOnFile(const TChessboard& node, int file, int rank)
{
    for (int r = rank + 1; r <= 6; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]))
            return true;
    return false;
}

// Answers of one side square of the walk.
enum class SideAnswer : uint8_t { GoOn, True, False, NotAccepted };

// The tests for the side square (sf, b) of X = (file, rank); NotAccepted when the file scan does not
// accept the pawn, which the caller judges by the side.
SideAnswer ExamineSideSquare(TChessboard& node, int file, int rank, int sf, int b, const TSquareList& known,
    TSquareList& support)
{
    const Square side = MakeSquare(sf, b);
    const PieceCode c = node.squares[side];
    // Empty, black or the white king.
    if (c == 0 || IsBlackPiece(c) || c == WHITE_KING)
        return SideAnswer::GoOn;
    // Another white officer.
    if (c != WHITE_PAWN)
        return IsOfficerBesideHarmless(node, file, rank, sf, b) ? SideAnswer::GoOn : SideAnswer::False;
    // A defender of the pawn not yet listed joins the support.
    const Square defender = FindUnlistedWhitePawnAttacker(node, sf, b, support);
    if (defender != kNoSquare) {
        support.Add(defender);
        return SideAnswer::GoOn;
    }
    // Nothing above the pawn on its file and the square in front of X's file free.
    if (!HasBlackPawnAboveOnFile(node, sf, b) && !known.Contains(side) && !IsSquareAttackedByBlack(node, file, b + 1)) {
        support.Add(side);
        return SideAnswer::True;
    }
    // Held by a boxed-in figure or by Black.
    TSquareList work;
    if (IsSquareAttackedByBoxedInWhiteFigure(node, sf, b) || IsPawnSquareHeldByBlack(node, sf, b, support, work))
        return IsPawnBackedAndSafe(node, sf, b) ? SideAnswer::True : SideAnswer::GoOn;
    // A side pawn with a free file above.
    if (!IsPawnPinnedAgainstWhiteKing(node, sf, b) && !known.Contains(side) && IsFileAbovePawnFree(node, sf, b)) {
        support.Add(side);
        return SideAnswer::True;
    }
    return SideAnswer::NotAccepted;
}

// The squares `square`'s piece attacks.
TSquareList AttackedBy(const TChessboard& node, Square square)
{
    TSquareList list;
    CollectSquaresAttackedByPiece(node, square, list);
    return list;
}

}  // namespace

bool CollectBlackPawnsWithOpenFileAhead(const TChessboard& node, uint8_t count, const uint8_t* squares,
    const uint8_t* marks, TSquareList& out)
{
    for (uint8_t i = 0; i < count; ++i) {
        const Square a = squares[i];
        if (a >= 64)
            continue;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = FileOf(a) + df, r = RankOf(a) + dr;
                if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                    continue;
                const Square n = MakeSquare(f, r);
                if (marks[n] == 0 || !IsBlackPawnCode(node.squares[n]))
                    continue;
                for (int below = r - 1; below >= 0; --below) {
                    const PieceCode c = node.squares[MakeSquare(f, below)];
                    if (IsBlackPawnCode(c))
                        continue;
                    if (c == 0 || c == WHITE_KING)
                        out.Add(n);
                    break;
                }
            }
    }
    return out.count != 0;
}

bool TraceWhitePawnSupportDownFile(TChessboard& node, int file, int rank, const TSquareList& known,
    TSquareList& support)
{
    for (int b = rank - 1; b >= 0; --b) {
        if (file > 0) {
            const SideAnswer left = ExamineSideSquare(node, file, rank, file - 1, b, known, support);
            if (left == SideAnswer::True)
                return true;
            if (left == SideAnswer::False)
                return false;
            if (left == SideAnswer::NotAccepted) {
                // A pawn on the right as well may still hold the left one.
                if (file == 7 || node.squares[MakeSquare(file + 1, b)] != WHITE_PAWN)
                    return false;
                if (IsPawnBackedAndSafe(node, file - 1, b))
                    return true;
            }
        }
        if (file < 7) {
            const SideAnswer right = ExamineSideSquare(node, file, rank, file + 1, b, known, support);
            if (right == SideAnswer::True)
                return true;
            if (right == SideAnswer::False || right == SideAnswer::NotAccepted)
                return false;
        }
        // The file square.
        const Square s = MakeSquare(file, b);
        const PieceCode c = node.squares[s];
        if (c == 0 || c == WHITE_KING)
            continue;
        if (c == WHITE_PAWN)
            support.Add(s);
        return true;
    }
    // Below the first rank.
    return false;
}

bool IsPawnSquareHeldByBlack(const TChessboard& node, int file, int rank, const TSquareList& chain, TSquareList& work)
{
    work.Clear();
    uint8_t entries[kMaxReachEntries];
    const uint8_t black = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, file, rank, entries);
    for (uint8_t i = 0; i < black; ++i)
        if (entries[i] < 64)
            work.Add(entries[i]);
    const uint8_t white = CollectWhitePiecesAndKingReaching(node, file, rank, entries);
    int defenders = 0;
    for (uint8_t i = 0; i < white; ++i)
        if (!chain.Contains(entries[i] & ReachSquareMask))
            ++defenders;
    return work.count > defenders;
}

bool IsRegionSquareClosed(const TChessboard& node, int file, int rank, TSquareList& region, const TSquareList& other1,
    const TSquareList& other2, const TSquareList& other3)
{
    region.Add(MakeSquare(file, rank));
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : kSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r))
            continue;
        const Square n = MakeSquare(f, r);
        if (IsBlackPiece(node.squares[n]) || region.Contains(n) || other1.Contains(n) || other2.Contains(n) ||
            other3.Contains(n))
            continue;
        return false;
    }
    return true;
}

bool FloodRegionFromSquare(const TChessboard& node, int file, int rank, TSquareList& region,
    const TSquareList& forbidden)
{
    // Each square enters the queue once, so the flood ends within the 64 squares.
    Square queue[64];
    bool queued[64] = {};
    int head = 0, tail = 0;
    const Square start = MakeSquare(file, rank);
    queue[tail++] = start;
    queued[start] = true;
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (head < tail) {
        const Square s = queue[head++];
        if (forbidden.Contains(s))
            return false;
        if (!region.Contains(s) && !region.Add(s))
            return false;
        for (const auto& step : kSteps) {
            const int f = FileOf(s) + step[0], r = RankOf(s) + step[1];
            if (!IsOnBoard(f, r))
                continue;
            const Square n = MakeSquare(f, r);
            if (queued[n] || IsBlackPiece(node.squares[n]))
                continue;
            queued[n] = true;
            queue[tail++] = n;
        }
    }
    return true;
}

uint8_t FloodOrthogonalSquares(const TChessboard& node, int file, int rank, TSquareList& region, TSquareList& other1,
    TSquareList& other2, TSquareList& other3)
{
    region.Add(MakeSquare(file, rank));
    uint8_t answer = kFloodNotNeeded;
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : kSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r) || IsBlackPiece(node.squares[MakeSquare(f, r)]))
            continue;
        // Both questions concern the square itself; the neighbours decide how often they are asked.
        if (IsRegionSquareClosed(node, file, rank, region, other1, other2, other3))
            continue;
        if (!FloodRegionFromSquare(node, file, rank, region, other1))
            return kFloodFailed;
        answer = kFloodPassed;
    }
    return answer;
}

uint8_t MapSquaresGuardedOnlyByPiece(const TChessboard& node, Square square, const TSquareList& others,
    TGuardMap& guards)
{
    if (others.count == 0)
        return 0;
    const bool white = IsWhitePiece(node.squares[square]);
    const TSquareList attacked = AttackedBy(node, square);
    uint8_t answer = 0;
    for (int i = 0; i < others.count; ++i) {
        const Square h = others.squares[i] & ReachSquareMask;
        const TSquareList byOther = AttackedBy(node, h);
        if (byOther.Contains(square)) {
            guards.clear();
            return 1;
        }
        for (int j = 0; j < byOther.count; ++j) {
            const Square o = byOther.squares[j];
            if (!attacked.Contains(o))
                continue;
            uint8_t entries[kMaxReachEntries];
            const uint8_t attackers = white
                ? ListWhiteAttackers(node, FileOf(o), RankOf(o), entries)
                : CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(o), RankOf(o), entries);
            if (attackers != 1)
                continue;
            guards[static_cast<int8_t>(h)].Add(o);
            answer = 1;
        }
    }
    return answer;
}
