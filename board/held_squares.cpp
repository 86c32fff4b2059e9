#include "board/held_squares.h"

#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/blockade_regions.h"
#include "board/pin_lines.h"
#include "board/reach.h"

namespace {

// A flank square is covered when it is off the board or holds a white man, or holds a black man
// that Black defends and the line piece does not pin; an empty square is open.
enum class Flank : uint8_t { Covered, Open };

Flank JudgeFlank(const TChessboard& node, int file, int rank, Square piece)
{
    if (!IsOnBoard(file, rank))
        return Flank::Covered;
    const Square s = MakeSquare(file, rank);
    const PieceCode c = node.squares[s];
    if (IsWhitePiece(c))
        return Flank::Covered;
    if (c == 0)
        return Flank::Open;
    return IsSquareAttackedByBlack(node, file, rank) && !DoesWhiteLinePiecePinBlackPiece(node, s, piece)
        ? Flank::Covered
        : Flank::Open;
}

// A black pawn on `square` cannot move at all: the square below is taken and no white man
// stands on its capture squares.
bool IsBlackPawnImmobile(const TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    if (r == 0 || node.squares[MakeSquare(f, r - 1)] == 0)
        return false;
    for (const int cf : {f - 1, f + 1})
        if (cf >= 0 && cf < 8 && IsWhitePiece(node.squares[MakeSquare(cf, r - 1)]))
            return false;
    return true;
}

bool HasWhiteManOnCaptureSquare(const TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    if (r == 0)
        return false;
    for (const int cf : {f - 1, f + 1})
        if (cf >= 0 && cf < 8 && IsWhitePiece(node.squares[MakeSquare(cf, r - 1)]))
            return true;
    return false;
}

}  // namespace

bool DoesWhiteLinePiecePinBlackPiece(const TChessboard& node, Square pinned, Square piece)
{
    const PieceCode a = node.squares[pinned], p = node.squares[piece];
    const int df = FileOf(pinned) - FileOf(piece), dr = RankOf(pinned) - RankOf(piece);
    const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
    const bool straight = (df == 0) != (dr == 0);
    if (diagonal) {
        if (!IsWhiteDiagonalPiece(p) || IsBlackDiagonalPiece(a))
            return false;
    } else if (straight) {
        if (!IsWhiteOrthogonalPiece(p) || IsBlackOrthogonalPiece(a))
            return false;
    } else {
        return false;
    }
    // The line from the piece to the man is open, and the black king stands first beyond it.
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = FileOf(piece) + sf, r = RankOf(piece) + sr; MakeSquare(f, r) != pinned; f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    int f = FileOf(pinned) + sf, r = RankOf(pinned) + sr;
    while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0) {
        f += sf;
        r += sr;
    }
    if (!IsOnBoard(f, r) || node.squares[MakeSquare(f, r)] != BLACK_KING)
        return false;
    // A pawn is pinned only where the pin takes away a move it has.
    if (a == BLACK_PAWN) {
        if (diagonal)
            return RankOf(pinned) != RankOf(piece) + 1 && !IsBlackPawnImmobile(node, pinned);
        if (dr == 0)
            return !IsBlackPawnImmobile(node, pinned);
        return HasWhiteManOnCaptureSquare(node, pinned);
    }
    return true;
}

bool AreFlanksOfWhiteLinePieceHeld(const TChessboard& node, Square piece, Square target)
{
    const PieceCode p = node.squares[piece];
    const int f = FileOf(piece), r = RankOf(piece);
    if (p == WHITE_ROOK) {
        // The flank squares across the line: below then above for a rank move, left then right
        // for a file move. Past the board's last line the second one is not asked.
        int f1, r1, f2, r2;
        bool lastLine;
        if (RankOf(target) == r) {
            f1 = f2 = f;
            r1 = r - 1;
            r2 = r + 1;
            lastLine = r == 7;
        } else if (FileOf(target) == f) {
            r1 = r2 = r;
            f1 = f - 1;
            f2 = f + 1;
            lastLine = f == 7;
        } else {
            return false;
        }
        if (IsOnBoard(f1, r1) && JudgeFlank(node, f1, r1, piece) != Flank::Covered)
            return false;
        if (lastLine)
            return true;
        return JudgeFlank(node, f2, r2, piece) == Flank::Covered;
    }
    if (p == WHITE_BISHOP) {
        const int sf = Sign(FileOf(target) - f), sr = Sign(RankOf(target) - r);
        return JudgeFlank(node, f - sf, r + sr, piece) == Flank::Covered &&
            JudgeFlank(node, f + sf, r - sr, piece) == Flank::Covered;
    }
    return false;
}

bool IsSquareHeldAgainstWhite(const TChessboard& node, int file, int rank, const TSquareList& held,
    TSquareList& whiteOut, const TSquareList& excluded)
{
    // Two unlisted black defenders hold the square.
    uint8_t entries[kMaxReachEntries + 1];
    const uint8_t reach = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, file, rank, entries);
    int counted = 0;
    for (uint8_t i = 0; i < reach; ++i) {
        const uint8_t s = entries[i] & ReachSquareMask;
        if (!held.Contains(s) && !excluded.Contains(s))
            ++counted;
    }
    if (reach >= 2 && counted >= 2)
        return true;
    // A white attacker that can come there breaks the blockade.
    const Square target = MakeSquare(file, rank);
    const uint8_t attackers = ListWhiteAttackers(node, file, rank, entries);
    for (uint8_t i = 0; i < attackers; ++i) {
        const uint8_t s = entries[i] & ReachSquareMask;
        if (node.squares[s] == WHITE_KING)
            continue;
        if (!held.Contains(s) || AreFlanksOfWhiteLinePieceHeld(node, s, target)) {
            whiteOut.Add(s);
            return false;
        }
    }
    return true;
}

bool IsSquareHeldAgainstWhiteCapture(const TChessboard& node, Square square, Square target, uint8_t& capturer,
    TSquareList& list)
{
    capturer = 255;
    uint8_t entries[64];
    const uint8_t count = CollectWhiteCapturers(node, FileOf(square), RankOf(square), entries);
    if (count == 0)
        return true;
    capturer = FindCheapestCapturer(node, count, entries, target);
    if (capturer == 255)
        return true;
    const Square from = capturer & ReachSquareMask;
    uint8_t defenders[kMaxReachEntries + 1];
    const uint8_t d =
        CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(square), RankOf(square), defenders);
    if (node.squares[from] == WHITE_PAWN || d == 0) {
        list.Add(from);
        return false;
    }
    return d >= 2 || (defenders[0] & ReachSquareMask) != target;
}
