#include "heuristics/position/verdict_king_escapes.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/capture_line_tests.h"
#include "board/king_escape.h"
#include "board/reach.h"
#include "heuristics/position/black_king_confinement.h"
#include "heuristics/position/line_piece_tests.h"

namespace {

bool CanBlackTakeOn(const TChessboard& b, Square s)
{
    uint8_t entry;
    return FindBlackPieceReaching(b, FileOf(s), RankOf(s), &entry);
}

// The rook on `rook` can seal the line through `middle` (a rank when `rankLine`, else a file).
// Coordinates are swapped for the file case: `along` is the line's own coordinate axis.
bool RookSealsLine(const TChessboard& b, Square rook, Square middle, bool rankLine)
{
    // (line, across): the coordinate along the line and the one that names the line.
    auto along = [&](Square s) { return rankLine ? FileOf(s) : RankOf(s); };
    auto across = [&](Square s) { return rankLine ? RankOf(s) : FileOf(s); };
    auto at = [&](int a, int c) { return rankLine ? MakeSquare(a, c) : MakeSquare(c, a); };
    const int line = across(middle);
    if (across(rook) == line) {
        // On the line: exactly one piece between the rook and the middle square.
        const int step = Sign(along(rook) - along(middle));
        int pieces = 0;
        Square blocker = kNoSquare;
        for (int a = along(middle) + step; a != along(rook); a += step)
            if (b.squares[at(a, line)] != 0) {
                ++pieces;
                blocker = at(a, line);
            }
        if (pieces != 1)
            return false;
        if (IsWhitePiece(b.squares[blocker]))
            return true;
        return !IsWhiteMovePinned(b, rook, blocker) && !CanBlackTakeOn(b, blocker);
    }
    // Off the line: down its own file (rank) onto the line, then a clear run to the middle square.
    const Square t = at(along(rook), line);
    if (!IsPathBetweenEmpty(b, FileOf(rook), RankOf(rook), FileOf(t), RankOf(t)))
        return false;
    if (t != middle && !IsPathBetweenEmpty(b, FileOf(t), RankOf(t), FileOf(middle), RankOf(middle)))
        return false;
    return !IsWhitePiece(b.squares[t]) && !IsWhiteMovePinned(b, rook, t) && !CanBlackTakeOn(b, t);
}

bool QueenSealsLine(const TChessboard& b, Square queen, Square middle, bool rankLine)
{
    return rankLine ? CanControlSquareAlongRank(b, FileOf(middle), RankOf(middle), queen)
                    : CanControlSquareAlongFile(b, FileOf(middle), RankOf(middle), queen);
}

// The first white rook or queen that can seal the line; it counts only when Black
// cannot win a queen (or rook) elsewhere.
bool SealsThreeFlightLine(TChessboard& b, Square middle, int offset)
{
    const bool rankLine = offset == 8 || offset == -8;
    Square candidate = kNoSquare;
    if (b.officerSquaresKept) {
        if (b.whiteQueenCount && b.whiteQueenSquare < 64 && QueenSealsLine(b, b.whiteQueenSquare, middle, rankLine))
            candidate = b.whiteQueenSquare;
        for (int i = 0; i < b.whiteRookCount && i < 2 && candidate == kNoSquare; ++i)
            if (b.whiteRookSquares[i] < 64 && RookSealsLine(b, b.whiteRookSquares[i], middle, rankLine))
                candidate = b.whiteRookSquares[i];
    } else {
        for (int s = 0; s < 64 && candidate == kNoSquare; ++s)
            if (b.squares[s] == WHITE_ROOK && RookSealsLine(b, static_cast<Square>(s), middle, rankLine))
                candidate = static_cast<Square>(s);
        for (int s = 0; s < 64 && candidate == kNoSquare; ++s)
            if (b.squares[s] == WHITE_QUEEN && QueenSealsLine(b, static_cast<Square>(s), middle, rankLine))
                candidate = static_cast<Square>(s);
    }
    return candidate != kNoSquare && !IsWhiteQueenOrRookEnPrise(b, candidate);
}

// The white rooks, from the kept squares when valid, else from the board in square order.
template <class Visit>
bool AnyWhiteRook(const TChessboard& b, Visit visit)
{
    if (b.officerSquaresKept) {
        for (int i = 0; i < b.whiteRookCount && i < 2; ++i)
            if (b.whiteRookSquares[i] < 64 && visit(static_cast<Square>(b.whiteRookSquares[i])))
                return true;
        return false;
    }
    for (int s = 0; s < 64; ++s)
        if (b.squares[s] == WHITE_ROOK && visit(static_cast<Square>(s)))
            return true;
    return false;
}

// A rook reaches a square of the king's rank (file) from which it checks, the square
// not held by White and not attacked by Black. No pin test.
bool HasSafeRookCheck(const TChessboard& b)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    auto safeCorner = [&](int rf, int rr, int af, int ar) {
        if (af == kf && ar == kr)
            return false;
        if (IsWhitePiece(b.squares[MakeSquare(af, ar)]) || !IsPathBetweenEmpty(b, af, ar, kf, kr))
            return false;
        if ((rf != af || rr != ar) && !IsPathBetweenEmpty(b, rf, rr, af, ar))
            return false;
        return !IsSquareAttackedByBlack(b, af, ar);
    };
    return AnyWhiteRook(b, [&](Square r) {
        const int rf = FileOf(r), rr = RankOf(r);
        return safeCorner(rf, rr, rf, kr) || safeCorner(rf, rr, kf, rr);
    });
}

bool HasWhiteRookOrQueenOn(const TChessboard& b, int file, int rank)
{
    for (int i = 0; i < 8; ++i) {
        const PieceCode c = b.squares[file >= 0 ? MakeSquare(file, i) : MakeSquare(i, rank)];
        if (c == WHITE_ROOK || c == WHITE_QUEEN)
            return true;
    }
    return false;
}

// A king one line in, with a white rook or queen two lines further toward the centre.
bool HasHeavyPieceTwoLinesIn(const TChessboard& b)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    if ((kf == 1 && HasWhiteRookOrQueenOn(b, 3, -1)) || (kf == 6 && HasWhiteRookOrQueenOn(b, 4, -1)))
        return true;
    return (kr == 1 && HasWhiteRookOrQueenOn(b, -1, 3)) || (kr == 6 && HasWhiteRookOrQueenOn(b, -1, 4));
}

// Mode -1 refines only where White has the chances for it.
bool ShouldRefine(const TChessboard& b)
{
    const uint8_t edge = b.BlackKingEdgeDistance();
    if (WhiteHeavyPieces(b) >= 2 && IsBlackKingFencedAtDistanceTwo(b))
        return true;
    if (b.whiteQueenCount && (edge <= 1 || KingDistance(b.WhiteKingSquare(), b.BlackKingSquare()) == 2) &&
        WhiteOfficers(b) >= 2)
        return true;
    if (HasSafeRookCheck(b))
        return true;
    if (edge == 1 && WhiteHeavyPieces(b) > 0 && WhiteOfficers(b) >= 2 && HasHeavyPieceTwoLinesIn(b))
        return true;
    // White's previous move checked and Black interposed.
    const TChessboard* parent = b.parent;
    if (!parent || !IsCheckCode(parent->blackKingCheck))
        return false;
    return b.lastMove.to != parent->blackKingCheck && b.squares[b.lastMove.to] != BLACK_KING;
}

uint8_t Estimate(const TEscapeFlights& l, bool edgeHalf)
{
    return static_cast<uint8_t>(edgeHalf ? l.count - CountEdgeFlights(l, l.count) / 2 : l.count);
}

}  // namespace

template <bool EdgeHalf>
uint8_t CountBlackKingEscapesForVerdictAs(TChessboard& b, uint8_t limit, int8_t mode)
{
    // Lift the king; its flights.
    const Square king = b.BlackKingSquare();
    b.squares[king] = 0;
    TEscapeFlights l = CollectEscapeFlights(b);
    uint8_t e = Estimate(l, EdgeHalf);
    if (e <= limit) {
        b.squares[king] = BLACK_KING;
        return e;
    }
    // A closed four-flight wall.
    if (e == 4 && limit == 3 && WhiteHeavyPieces(b) > 0 && IsFourFlightWallClosed(b, l, SealsThreeFlightLine)) {
        b.squares[king] = BLACK_KING;
        return 3;
    }
    // Puts the king back.
    l = RecountFlightsWithoutHangingNeighbours(b);
    e = Estimate(l, EdgeHalf);
    // Within the limit or not refined.
    if (e <= limit || (!EdgeHalf && mode == 0))
        return e;
    if ((EdgeHalf || mode != 1) && !ShouldRefine(b))
        return e;
    // Refine the flights.
    return RefineEscapeFlights<EdgeHalf>(b, l, EdgeHalf ? e : l.count, e, limit);
}

template uint8_t CountBlackKingEscapesForVerdictAs<false>(TChessboard&, uint8_t, int8_t);
template uint8_t CountBlackKingEscapesForVerdictAs<true>(TChessboard&, uint8_t, int8_t);
