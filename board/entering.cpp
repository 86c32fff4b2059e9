/*
 * Finds the pieces of one side that can move to a given square by searching from that square
 * rather than generating moves. The pawn is tried first, then knights, then line pieces, and each
 * candidate goes through one pin screen before it is written. White takes a shorter route over the
 * kept officer squares while they are valid; otherwise the board is scanned outward from the
 * target. Side and options are template arguments, so unused branches vanish from each instance.
 */
#include "board/entering.h"

#include <cstdlib>

#include "board/attacks.h"

namespace {

// Up-right, down-right, up-left, down-left; then down, up, left, right.
constexpr int kDiagonals[4][2] = {{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}};
constexpr int kLines[4][2] = {{0, -1}, {0, +1}, {-1, 0}, {+1, 0}};

// Every square strictly between the two, which share a line, is empty.
bool PathEmpty(const TChessboard& b, Square from, int file, int rank)
{
    // The two squares must share a rank, file or diagonal; otherwise the walk would miss the
    // target and run off the board.
    const int sf = Sign(file - FileOf(from)), sr = Sign(rank - RankOf(from));
    for (int f = FileOf(from) + sf, r = RankOf(from) + sr; !(f == file && r == rank); f += sf, r += sr)
        if (b.squares[MakeSquare(f, r)])
            return false;
    return true;
}

}  // namespace

// No target square is needed: a knight's jump leaves any line it stands on, so it cannot move
// along a pin as a line piece can.
bool IsBlackKnightPinned(const TChessboard& board, Square square) { return IsOnOpenLineToBlackKing(board, square); }

// (file, rank) must be on the board. Its content is not looked at here, and pawns are found by
// pushes only, not captures. Without EnteringFind, `out` may receive up to 17 entries: one pawn,
// eight knights and one piece in each of eight directions.
template <bool White, uint8_t Options>
uint8_t EnteringPieces(const TChessboard& b, int file, int rank, TFileRank* out)
{
    constexpr bool kFind = (Options & EnteringFind) != 0;
    constexpr bool kIgnorePins = (Options & EnteringIgnorePins) != 0;
    constexpr bool kNoPawns = (Options & EnteringNoPawns) != 0;
    constexpr PieceCode kPawn = White ? WHITE_PAWN : BLACK_PAWN;
    constexpr PieceCode kKnight = White ? WHITE_KNIGHT : BLACK_KNIGHT;
    constexpr uint8_t kDiagonalMask = White ? WHITE_DIAGONAL_MASK : BLACK_DIAGONAL_MASK;
    constexpr uint8_t kOrthogonalMask = White ? WHITE_ORTHOGONAL_MASK : BLACK_ORTHOGONAL_MASK;
    constexpr int kBehind = White ? -1 : +1;  // where a pushing pawn comes from

    const Square target = MakeSquare(file, rank);
    uint8_t n = 0;
    // Writes a candidate that passes the pin screen; answers true when the search is over.
    auto offer = [&](Square from) {
        // A pinned piece is skipped and the search goes on, even when only one piece is wanted.
        if (!kIgnorePins && (White ? IsWhiteMovePinned(b, from, target) : IsBlackMovePinned(b, from, target)))
            return false;
        out[n] = TFileRank{FileOf(from), RankOf(from)};
        ++n;
        return kFind;
    };

    if constexpr (!kNoPawns) {
        const int behind = rank + kBehind;
        // Ranks count from 0. The limit rules out a pawn on its own back rank and keeps the
        // look-up behind the target on the board.
        const bool singleRankOk = White ? rank >= 2 : rank <= 5;
        if (singleRankOk && b.squares[MakeSquare(file, behind)] == kPawn) {
            // A pawn directly behind the target also blocks the double step, so that step is tried
            // only when none stands there. For White it ends on rank 3, coming from rank 1 over an
            // empty rank 2.
            if (offer(MakeSquare(file, behind)))
                return n;
        } else if (rank == (White ? 3 : 4) && b.squares[MakeSquare(file, behind)] == 0 &&
            b.squares[MakeSquare(file, behind + kBehind)] == kPawn) {
            if (offer(MakeSquare(file, behind + kBehind)))
                return n;
        }
    }

    const uint8_t knightCount = White ? b.whiteKnightCount : b.blackKnightCount;
    // The queen counts for both groups, since either walk can meet her.
    const uint8_t diagonalCount =
        White ? b.whiteBishopCount + b.whiteQueenCount : b.blackBishopCount + b.blackQueenCount;
    const uint8_t orthogonalCount = White ? b.whiteRookCount + b.whiteQueenCount : b.blackRookCount + b.blackQueenCount;

    if (White && b.officerSquaresKept) {
        auto aligned = [&](Square s, bool lines, bool diagonals) {
            if (s >= 64)
                return false;
            const int df = std::abs(FileOf(s) - file), dr = std::abs(RankOf(s) - rank);
            // Exactly one difference must be 0 for a rook line, which also excludes the target
            // square itself.
            const bool onLine = (lines && (df == 0) != (dr == 0)) || (diagonals && df == dr && df != 0);
            return onLine && PathEmpty(b, s, file, rank);
        };
        for (int i = 0; i < b.whiteKnightCount && i < 2; ++i) {
            const Square s = b.whiteKnightSquares[i];
            // The product is 2 only for the offsets 1 by 2 and 2 by 1, which are the knight's
            // jumps.
            if (s < 64 && std::abs(FileOf(s) - file) * std::abs(RankOf(s) - rank) == 2 && offer(s))
                return n;
        }
        if (b.whiteQueenCount && aligned(b.whiteQueenSquare, true, true) && offer(b.whiteQueenSquare))
            return n;
        for (int i = 0; i < b.whiteRookCount && i < 2; ++i)
            if (aligned(b.whiteRookSquares[i], true, false) && offer(b.whiteRookSquares[i]))
                return n;
        for (int i = 0; i < b.whiteBishopCount && i < 2; ++i)
            if (aligned(b.whiteBishopSquares[i], false, true) && offer(b.whiteBishopSquares[i]))
                return n;
        // Returning without a scan relies on the kept squares covering all white officers, which
        // is why PutPiece drops them when a piece has no slot. This route tries the queen before
        // rooks and bishops, so with EnteringFind it may pick another piece than the scan below.
        return n;
    }

    if (knightCount) {
        const TKnightJumps& jumps = KnightJumpTable[target];
        for (int i = 0; i < jumps.count; ++i)
            if (b.squares[jumps.squares[i]] == kKnight && offer(jumps.squares[i]))
                return n;
    }
    auto walk = [&](const int(&dirs)[4][2], uint8_t mask) {
        for (const auto& d : dirs) {
            for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
                const PieceCode c = b.squares[MakeSquare(f, r)];
                if (!c)
                    continue;
                // The whole mask must match, not just one of its bits. Whatever the first man on
                // the ray is, the ray ends there, because nothing behind him can reach the target.
                if ((c & mask) == mask && offer(MakeSquare(f, r)))
                    return true;
                break;
            }
        }
        return false;
    };
    if (diagonalCount && walk(kDiagonals, kDiagonalMask))
        return n;
    // The answer of the walk is not needed, as nothing is left to search after it.
    if (orthogonalCount)
        walk(kLines, kOrthogonalMask);
    return n;
}

// The template body is visible only in this source file, so a combination not listed here will not
// link when used elsewhere.
template uint8_t EnteringPieces<false, EnteringFind>(const TChessboard&, int, int, TFileRank*);
template uint8_t EnteringPieces<false, 0>(const TChessboard&, int, int, TFileRank*);
template uint8_t EnteringPieces<true, EnteringFind>(const TChessboard&, int, int, TFileRank*);
template uint8_t EnteringPieces<true, 0>(const TChessboard&, int, int, TFileRank*);
template uint8_t EnteringPieces<false, EnteringIgnorePins>(const TChessboard&, int, int, TFileRank*);
template uint8_t EnteringPieces<true, EnteringIgnorePins>(const TChessboard&, int, int, TFileRank*);
template uint8_t EnteringPieces<true, EnteringFind | EnteringIgnorePins | EnteringNoPawns>(const TChessboard&, int, int,
    TFileRank*);
