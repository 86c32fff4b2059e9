#include "heuristics/position/black_king_confinement.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"

namespace {

constexpr int kInnerLow = 1;   // b-file, rank 2
constexpr int kInnerHigh = 6;  // g-file, rank 7
constexpr int kNearWhiteKing = 3;
constexpr int kManyFlights = 3;

// The black king keeps a flight inside b2-g7 after White's move made on `child`.
bool HasInnerFlight(const TChessboard& child)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = child.blackKingFile + df, r = child.blackKingRank + dr;
            if ((df == 0 && dr == 0) || f < kInnerLow || f > kInnerHigh || r < kInnerLow || r > kInnerHigh)
                continue;
            if (!IsBlackPiece(child.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(child, f, r))
                return true;
        }
    return false;
}

// Black's queen and pawn against one of the two thin white forces the test looks closer at.
bool IsCloserLookPattern(const TChessboard& node)
{
    if (node.blackQueenCount == 0 || node.blackPawnCount == 0)
        return false;
    const int whiteOfficers = node.whiteKnightCount + node.whiteBishopCount + node.whiteRookCount;
    const bool loneQueen = node.whiteQueenCount == 1 && node.whitePawnCount == 0 &&
        whiteOfficers <= node.blackRookCount + node.blackQueenCount - 1;
    const bool lonePawn = node.whitePawnCount == 1 && whiteOfficers + node.whiteQueenCount == 0;
    return loneQueen || lonePawn;
}

// The squares strictly between `from` and the square `steps` squares along (df, dr) are empty.
bool IsPathEmpty(const TChessboard& node, int file, int rank, int df, int dr, int steps)
{
    for (int i = 1; i < steps; ++i)
        if (node.squares[MakeSquare(file + i * df, rank + i * dr)] != 0)
            return false;
    return true;
}

// The queen or rook on `x` controls the black king's rank (file) on its own file (rank), two
// files (ranks) away.
bool FencesAtDistanceTwo(const TChessboard& node, Square x)
{
    const int xf = FileOf(x), xr = RankOf(x), kf = node.blackKingFile, kr = node.blackKingRank;
    if (std::abs(xf - kf) == 2 && (xr == kr || IsPathEmpty(node, xf, xr, 0, kr > xr ? 1 : -1, std::abs(kr - xr))))
        return true;
    return std::abs(xr - kr) == 2 && (xf == kf || IsPathEmpty(node, xf, xr, kf > xf ? 1 : -1, 0, std::abs(kf - xf)));
}

// The squares strictly between `from` and `to` (on one line) are empty.
bool IsLineBetweenEmpty(const TChessboard& node, Square from, Square to)
{
    const int df = Sign(FileOf(to) - FileOf(from)), dr = Sign(RankOf(to) - RankOf(from));
    const int steps = std::max(std::abs(FileOf(to) - FileOf(from)), std::abs(RankOf(to) - RankOf(from)));
    return IsPathEmpty(node, FileOf(from), RankOf(from), df, dr, steps);
}

// The queen on `queen` may go to `target`: no black piece but the king takes it there once the
// queen has left, and another white piece or the white king reaches it. The queen is off the
// board, with its count and slot, during the tests and stands again afterwards.
bool IsQueenSquareGuarded(TChessboard& node, Square queen, Square target)
{
    const uint8_t count = node.whiteQueenCount, slot = node.whiteQueenSquare;
    node.squares[queen] = 0;
    node.whiteQueenCount = static_cast<uint8_t>(count - 1);
    const int tf = FileOf(target), tr = RankOf(target);
    uint8_t found = 0;
    const bool guarded =
        !FindBlackPieceReaching(node, tf, tr, &found) && FindWhitePieceOrKingReachingMarkPinned(node, tf, tr, &found);
    node.squares[queen] = WHITE_QUEEN;
    node.whiteQueenCount = count;
    node.whiteQueenSquare = slot;
    return guarded;
}

}  // namespace

bool CanWhiteTakeInnerFlights(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) != kMoveRefused && !HasInnerFlight(child))
            return true;
    }
    return false;
}

bool IsBlackKingHemmedIn(TChessboard& node)
{
    if (!IsCloserLookPattern(node))
        return true;
    const Square king = MakeSquare(node.blackKingFile, node.blackKingRank);
    node.squares[king] = 0;
    const uint8_t flights = CountBlackKingFlights(node);
    node.squares[king] = BLACK_KING;
    const bool whiteInCheck = IsCheckCode(node.whiteKingCheck);
    if (flights >= kManyFlights)
        return false;
    if (flights == 2)
        return !whiteInCheck &&
            KingDistance(node.whiteKingFile, node.whiteKingRank, node.blackKingFile, node.blackKingRank) <=
            kNearWhiteKing;
    return flights == 0 || !whiteInCheck;
}

bool IsBlackKingFencedAtDistanceTwo(const TChessboard& node)
{
    if (node.officerSquaresKept) {
        if (node.whiteQueenCount != 0 && FencesAtDistanceTwo(node, node.whiteQueenSquare))
            return true;
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            if (FencesAtDistanceTwo(node, node.whiteRookSquares[i]))
                return true;
        return false;
    }
    for (const PieceCode kind : {WHITE_QUEEN, WHITE_ROOK})
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == kind && FencesAtDistanceTwo(node, static_cast<Square>(s)))
                return true;
    return false;
}

bool CanQueenReachGuardedSquareNextToBlackKing(TChessboard& node, Square square)
{
    const uint8_t check = node.whiteKingCheck;
    if (check == kDoubleCheck)
        return false;
    if (IsCheckCode(check)) {
        // Only the capture of a checker next to the black king.
        const Square checker = check;
        if (KingDistance(FileOf(checker), RankOf(checker), node.blackKingFile, node.blackKingRank) != 1 ||
            (checker == square || !IsSameLine(square, checker)))
            return false;
        if (IsWhiteMovePinned(node, square, checker) || !IsLineBetweenEmpty(node, square, checker))
            return false;
        return IsQueenSquareGuarded(node, square, checker);
    }
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square next = MakeSquare(f, r);
            if (IsWhitePiece(node.squares[next]) || next == square || !IsSameLine(square, next) ||
                IsWhiteMovePinned(node, square, next) || !IsLineBetweenEmpty(node, square, next))
                continue;
            if (IsQueenSquareGuarded(node, square, next))
                return true;
        }
    return false;
}
