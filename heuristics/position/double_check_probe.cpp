#include "heuristics/position/double_check_probe.h"

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/position_tests.h"

namespace {

constexpr uint8_t kFewFlights = 3;

// A pawn that is not on its seventh rank checks off the line only by a capture onto a square
// diagonally below a king two ranks above it (en passant included) that keeps its king covered.
bool PawnCanCheckOffLine(TChessboard& b, int pf, int pr)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    if (kr != pr + 2)
        return false;
    const Square pawn = MakeSquare(pf, pr);
    for (const int df : {-1, 1}) {
        const int tf = pf + df, tr = pr + 1;
        if (tf < 0 || tf > 7 || (tf != kf - 1 && tf != kf + 1))
            continue;
        const Square t = MakeSquare(tf, tr);
        if (IsBlackPiece(b.squares[t]) && !IsWhiteMovePinned(b, pawn, t))
            return true;
        // En passant right after a black double step beside the pawn.
        const TMove last = b.lastMove;
        if (b.squares[t] == 0 && b.parent && last.to == MakeSquare(tf, pr) && last.from == MakeSquare(tf, pr + 2) &&
            IsBlackPawnCode(b.squares[last.to]) && !IsWhitePinnedWithSquareVacated(b, pf, pr, tf, tr, last.to))
            return true;
    }
    return false;
}

// The kind filter: the piece on `s` can check by stepping off a line of the king.
bool CanCheckOffLine(TChessboard& b, Square s, bool diagonal)
{
    const int f = FileOf(s), r = RankOf(s);
    switch (b.squares[s]) {
    case WHITE_KNIGHT: return true;
    case WHITE_ROOK: return diagonal;
    case WHITE_BISHOP: return !diagonal && SquareColour(s) == SquareColour(b.BlackKingSquare());
    case WHITE_PAWN: return r == 6 || PawnCanCheckOffLine(b, f, r);
    default: return false;
    }
}

// The white pieces between the black king and a white line piece of the line's kind.
void CollectBlockers(TChessboard& b, TSquareList& blockers)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            const bool diagonal = df && dr;
            const uint8_t mask = diagonal ? WHITE_DIAGONAL_MASK : WHITE_ORTHOGONAL_MASK;
            Square first = kNoSquare;
            for (int f = kf + df, r = kr + dr; IsOnBoard(f, r); f += df, r += dr) {
                const PieceCode c = b.squares[MakeSquare(f, r)];
                if (c == 0)
                    continue;
                if (first == kNoSquare) {
                    if (!IsWhitePiece(c))
                        break;
                    first = MakeSquare(f, r);
                    continue;
                }
                if ((c & mask) == mask && IsWhitePiece(c) && CanCheckOffLine(b, first, diagonal))
                    blockers.Add(first);
                break;
            }
        }
}

uint8_t GenerateBlockerMoves(const TChessboard& b, Square s, TMove* out)
{
    const int f = FileOf(s), r = RankOf(s);
    switch (b.squares[s]) {
    case WHITE_PAWN: return GenerateWhitePawnMoves(b, f, r, out);
    case WHITE_BISHOP: return GenerateWhiteBishopMoves(b, s, out);
    case WHITE_ROOK: return GenerateWhiteRookMoves(b, s, out);
    case WHITE_KNIGHT: return GenerateWhiteKnightMoves(b, f, r, out);
    default: return 0;
    }
}

}  // namespace

bool HasDoubleCheckLeavingFewFlights(TChessboard& node)
{
    // Not in double check, and a white line piece.
    if (node.whiteKingCheck == kDoubleCheck || node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount == 0)
        return false;
    // No make-move from a node without a half-move left.
    if (node.halfMovesLeft == 0 || node.halfMovesLeft >= kNodeStackSize)
        return false;
    // The blockers.
    TSquareList blockers{};
    CollectBlockers(node, blockers);
    // Every move of a blocker is tried once; the checking moves among them decide.
    for (int i = 0; i < blockers.count; ++i) {
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateBlockerMoves(node, blockers.squares[i], moves);
        for (uint8_t m = 0; m < count; ++m) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, moves[m]) == kMoveRefused || child.blackKingCheck != kDoubleCheck)
                continue;
            const Square king = child.BlackKingSquare();
            child.squares[king] = 0;
            const uint8_t flights = CountBlackKingFlights(child);
            child.squares[king] = BLACK_KING;
            if (flights < kFewFlights)
                return true;
        }
    }
    // No such double check.
    return false;
}
