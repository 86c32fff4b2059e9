/*
 * Estimates the black king's escapes in stages, each run only if the count still exceeds the
 * tolerance n. The flights are first collected with the king lifted, then a four-flight wall is
 * tested, then the flights are counted again without the black men White can win. Depending on the
 * mode, the remaining flights are finally examined one step further. The board is changed during
 * this work, so each way out must leave the king and the lifted men back in place. A result of at
 * most n means enclosed, and 0 is also used as that verdict.
 */
#include "board/king_escape.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_box.h"
#include "board/king_confinement.h"
#include "board/king_flights.h"
#include "board/king_lines.h"
#include "board/pin_lines.h"
#include "board/reach.h"

namespace {

bool BlackHasOfficers(const TChessboard& b)
{
    return b.blackQueenCount + b.blackRookCount + b.blackBishopCount + b.blackKnightCount > 0;
}

// The queen approach test of mode -2.
bool QueenApproaches(const TChessboard& b, Square q);

}  // namespace

TEscapeFlights CollectEscapeFlights(const TChessboard& b)
{
    TEscapeFlights l;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = b.blackKingFile + df, r = b.blackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && !IsBlackPiece(b.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhiteXray(b, f, r))
                l.squares[l.count++] = MakeSquare(f, r);
        }
    return l;
}

uint8_t CountEdgeFlights(const TEscapeFlights& l, int upTo)
{
    uint8_t e = 0;
    for (int i = 0; i < upTo && i < l.count; ++i)
        e += IsEdgeSquare(l.squares[i]);
    return e;
}

bool IsFourFlightWallClosed(TChessboard& b, const TEscapeFlights& l, bool (*sealsLine)(TChessboard&, Square, int))
{
    // The first four entries are read here and below without a look at the count, so the list must
    // hold at least four.
    if (b.whiteQueenCount && IsCornerFlightPattern(l.squares, 4))
        return true;
    int perFile[8] = {}, perRank[8] = {};
    for (int i = 0; i < 4; ++i) {
        ++perFile[FileOf(l.squares[i])];
        ++perRank[RankOf(l.squares[i])];
    }
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    int d = 0;
    bool fileLine = true;
    // The king's own file can hold only two flights, so three on one file means a neighbouring
    // file and d is never 0 when found. The same holds for ranks.
    for (int f = 0; f < 8 && !d; ++f)
        if (perFile[f] == 3)
            d = f - kf;
    if (!d) {
        fileLine = false;
        for (int r = 0; r < 8 && !d; ++r)
            if (perRank[r] == 3)
                d = 8 * (r - kr);
    }
    if (!d)
        return false;
    const Square m = static_cast<Square>(MakeSquare(kf, kr) + d);
    if (IsEdgeSquare(m) && CountEdgeFlights(l, 4) == 4)
        return true;
    // This is the line just beyond the three flights. For a king on e4 with flights on d5, e5 and
    // f5, d is 8 and the sixth rank is tested; a line off the board answers false.
    if (fileLine ? IsFileCoveredByWhiteRookOrQueen(b, kf + 2 * d)
                 : IsRankCoveredByWhiteRookOrQueen(b, kr + 2 * Sign(d)))
        return true;
    if (sealsLine && sealsLine(b, m, d))
        return true;
    return b.whiteQueenCount && WhiteHeavyPieces(b) >= 2 && !CanBlackOfficerReachKingBox(b);
}

namespace {

bool QueenApproaches(const TChessboard& b, Square q)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    const int qf = FileOf(q), qr = RankOf(q);
    const int df = qf - kf, dr = qr - kr;
    if (KingDistance(qf, qr, kf, kr) <= 2)
        return true;
    // The target must lie on a straight line from the queen, or the walk would never meet it. The
    // target square itself may be occupied.
    auto clear = [&](int tf, int tr) {
        const int sf = Sign(tf - qf), sr = Sign(tr - qr);
        for (int f = qf + sf, r = qr + sr; !(f == tf && r == tr); f += sf, r += sr)
            if (b.squares[MakeSquare(f, r)])
                return false;
        return true;
    };
    // The queen is at least three away here, so with at most one file between them she can come
    // down her own file to the king's neighbour rank.
    if (std::abs(df) <= 1 && clear(qf, kr + Sign(dr)))
        return true;
    if (std::abs(dr) <= 1 && clear(kf + Sign(df), qr))
        return true;
    if (std::abs(std::abs(df) - std::abs(dr)) <= 2) {
        // Nearness is tested before occupancy, so a piece standing next to the king does not spoil
        // the approach. From five files and three ranks away, the fourth step leaves offsets of 1
        // and -1, which is near enough.
        for (int f = qf - Sign(df), r = qr - Sign(dr); IsOnBoard(f, r); f -= Sign(df), r -= Sign(dr)) {
            if (KingDistance(f, r, kf, kr) <= 1)
                return true;
            if (b.squares[MakeSquare(f, r)])
                return false;
        }
    }
    return false;
}

template <bool EdgeHalf>
uint8_t CountEscapes(TChessboard& b, uint8_t n, int8_t mode)
{
    const Square king = b.BlackKingSquare();
    // Lifted so that line pieces attack through the king's square. Until the recount below,
    // returns must go through done, which puts the king back.
    b.squares[king] = 0;
    TEscapeFlights l = CollectEscapeFlights(b);
    uint8_t c = static_cast<uint8_t>(EdgeHalf ? l.count - CountEdgeFlights(l, l.count) / 2 : l.count);
    auto done = [&](uint8_t result) {
        b.squares[king] = BLACK_KING;
        return result;
    };
    if (c <= n)
        return done(c);
    if (c == 4 && n == 3 && WhiteHeavyPieces(b) >= 1 && IsFourFlightWallClosed(b, l, nullptr))
        return done(3);

    // The recount needs the king still lifted and puts it back itself, so later returns are plain.
    l = RecountFlightsWithoutHangingNeighbours(b);
    c = static_cast<uint8_t>(EdgeHalf ? l.count - l.count / 2 : l.count);

    if (c <= n || mode == 0)
        return c;
    // Mode -2 refines only when White looks strong enough for the excess k. With n = 2, three
    // flights need three white officers or two heavy pieces; four flights also need no black guard
    // near the king and a queen that can approach; five are returned as they are.
    if (mode == -2 && !EdgeHalf) {
        const int k = c - n;
        if (k >= 3)
            return c;
        if (k == 1 && !(WhiteOfficers(b) >= 3 || WhiteHeavyPieces(b) >= 2))
            return c;
        if (k == 2) {
            if (WhiteOfficers(b) <= 2 && WhiteHeavyPieces(b) < 2)
                return c;
            TSquareList guards{};
            if (CollectBlackGuardsOfKingZone(b, guards))
                return c;
            bool passes = false;
            if (b.officerSquaresKept) {
                if (!b.whiteQueenCount)
                    return c;
                passes = QueenApproaches(b, b.whiteQueenSquare);
            } else {
                for (int s = 0; s < 64 && !passes; ++s)
                    passes = b.squares[s] == WHITE_QUEEN && QueenApproaches(b, static_cast<Square>(s));
            }
            if (!passes)
                return c;
        }
    }

    return RefineEscapeFlights<EdgeHalf>(b, l, EdgeHalf ? std::min<int>(c, l.count) : l.count, c, n);
}

}  // namespace

TEscapeFlights RecountFlightsWithoutHangingNeighbours(TChessboard& b)
{
    const Square king = b.BlackKingSquare();
    Square removed[8];
    PieceCode codes[8];
    int removedCount = 0;
    // The king's own adjacency is no defence here.
    const uint8_t kingFile = b.blackKingFile;
    // File 15 is at least eight away from every board square, so the king guards nothing. The true
    // file must be back before the flights are collected.
    b.blackKingFile = 15;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kingFile + df, r = b.blackKingRank + dr;
            if (!(df || dr) || !IsOnBoard(f, r) || !IsBlackPiece(b.squares[MakeSquare(f, r)]))
                continue;
            uint8_t attackers[kMaxReachEntries + 1];
            // A man is lifted at once, so the neighbours tested after it are judged with the lines
            // it has opened.
            if (!IsSquareAttackedByBlack(b, f, r) && ListWhiteAttackers(b, f, r, attackers) >= 2) {
                removed[removedCount] = MakeSquare(f, r);
                codes[removedCount++] = b.squares[MakeSquare(f, r)];
                b.squares[MakeSquare(f, r)] = 0;
            }
        }
    b.blackKingFile = kingFile;
    const TEscapeFlights l = CollectEscapeFlights(b);
    for (int i = 0; i < removedCount; ++i)
        b.squares[removed[i]] = codes[i];
    b.squares[king] = BLACK_KING;
    return l;
}

template <bool EdgeHalf>
uint8_t RefineEscapeFlights(TChessboard& b, const TEscapeFlights& l, int examined, uint8_t c, uint8_t n)
{
    for (int i = 0; i < examined; ++i) {
        const Square f = l.squares[i];
        const uint8_t t = EdgeHalf ? CountFreeSquaresAroundEdgeHalf(b, FileOf(f), RankOf(f))
                                   : CountBlackKingFlightsAt(b, FileOf(f), RankOf(f));
        if (t <= n)
            continue;
        // Only one flight too many can be excused: with n = 2, an onward count of 3 may be
        // harmless, but 4 ends the search.
        const bool harmless = t == n + 1 &&
            ((b.whiteQueenCount && IsQueenInDoubleGuardNearSquare(b, FileOf(f), RankOf(f))) ||
                (IsEdgeSquare(f) && WhiteHeavyPieces(b) >= 1 && WhiteOfficers(b) >= 3 && !BlackHasOfficers(b)));
        if (harmless)
            continue;
        const bool overwhelming = WhiteHeavyPieces(b) >= 3 && b.whiteBishopCount + b.whiteKnightCount >= 3 &&
            CountFreeSquaresTwoFromBlackKingUpTo3(b) < 3;
        // The first flight that is not harmless decides, and later ones are not looked at.
        return overwhelming ? 0 : c;
    }
    return 0;
}

// The header only declares the template, so other source files link against these two
// instantiations.
template uint8_t RefineEscapeFlights<false>(TChessboard&, const TEscapeFlights&, int, uint8_t, uint8_t);
template uint8_t RefineEscapeFlights<true>(TChessboard&, const TEscapeFlights&, int, uint8_t, uint8_t);

uint8_t CountBlackKingEscapes(TChessboard& board, uint8_t n, int8_t mode)
{
    return CountEscapes<false>(board, n, mode);
}

// The mode -2 conditions are compiled for the plain count only; here any mode but 0 goes on to the
// refinement.
uint8_t CountBlackKingEscapesEdgeHalf(TChessboard& board, uint8_t n, int8_t mode)
{
    return CountEscapes<true>(board, n, mode);
}

bool HasHangingPieceNextToBlackKing(const TChessboard& b)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if (!(df || dr) || !IsOnBoard(f, r))
                continue;
            const PieceCode c = b.squares[MakeSquare(f, r)];
            if (c < BLACK_PAWN || !IsBlackPiece(c))
                continue;
            if (IsSquareAttackedByBlackExceptKing(b, f, r))
                continue;
            // The white king beside the man backs up the capture, so one reaching white piece is
            // enough. Otherwise two capturers are needed, one to take and one to cover it against
            // the black king.
            if (KingDistance(b.whiteKingFile, b.whiteKingRank, f, r) == 1) {
                uint8_t piece;
                if (FindWhitePieceReaching(b, f, r, &piece))
                    return true;
                continue;
            }
            uint8_t capturers[64];
            const uint8_t n = CollectWhiteCapturers(b, f, r, capturers);
            if (n < 2)
                continue;
            for (uint8_t i = 0; i < n; ++i)
                if (capturers[i] < 64)
                    return true;
        }
    }
    return false;
}
