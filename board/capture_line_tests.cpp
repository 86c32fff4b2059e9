/*
 * Answers separate questions about captures, pins and open lines by walking ranks, files and
 * diagonals from a square or a king. The tests share no state and do not call each other; they
 * lean on the attack and reach helpers for pins and legality. ListWhiteKingUnmaskingSteps is the
 * one that writes to the board: it lifts the white king for its attack tests and puts him back
 * before returning.
 */
#include "board/capture_line_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"

namespace {

// The two squares share a rank, file or diagonal (and differ).
bool AreAligned(int f1, int r1, int f2, int r2)
{
    const int df = f2 - f1, dr = r2 - r1;
    return (df || dr) && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr));
}

}  // namespace

bool IsWhiteQueenOrRookEnPrise(const TChessboard& board, Square excluded)
{
    // The count includes a queen on `excluded`, so with that queen as the only one the rooks are
    // not looked at and the answer is false.
    const PieceCode target = board.whiteQueenCount != 0 ? WHITE_QUEEN : WHITE_ROOK;
    const Square king = board.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const Square square = static_cast<Square>(s);
        if (board.squares[s] != target || square == excluded)
            continue;
        const int file = FileOf(square), rank = RankOf(square);
        // The king may not take a guarded piece, so his case needs the attack test. When he cannot
        // take it, the other black men are still asked below.
        if (KingDistance(king, square) <= 1 && !IsSquareAttackedByWhite(board, file, rank))
            return true;
        uint8_t entry;
        if (FindBlackPieceReaching(board, file, rank, &entry))
            return true;
    }
    return false;
}

uint8_t FindPinnedBlackPieceAlongRank(const TChessboard& board, Square square)
{
    const int af = FileOf(square), ar = RankOf(square), kf = board.blackKingFile;
    if (af == kf)
        return 0;
    // For c5 with the black king on g8 the step is +1 and the walk asks d5, e5 and so on up to h5,
    // past the king's file. On the same file there is no side to walk to, hence the return above.
    const int step = kf > af ? 1 : -1;
    for (int f = af + step; f >= 0 && f < 8; f += step) {
        const Square s = MakeSquare(f, ar);
        const PieceCode c = board.squares[s];
        if (c == 0)
            continue;
        if (!IsBlackPiece(c) || c == BLACK_KING)
            return 0;
        // The pin rule: alignment, the edge shortcut, a move along the king's own rank, the open line.
        return IsBlackMovePinned(board, s, square) ? s : 0;
    }
    return 0;
}

bool HasClearLinesToOwnKingAndTarget(const TChessboard& board, Square piece, Square target)
{
    // King e1, piece e3: target e6 gives 0 * 2 == 5 * 0 and passes, while h6 gives 3 * 2 against 5
    // * 0 and fails, although e3 and h6 share a diagonal. Neither the way the piece moves nor what
    // stands on the target is tested here.
    const int pf = FileOf(piece), pr = RankOf(piece), tf = FileOf(target), tr = RankOf(target);
    if (!AreAligned(pf, pr, tf, tr))
        return false;
    const bool white = IsWhitePiece(board.squares[piece]);
    const int kf = white ? board.whiteKingFile : board.blackKingFile;
    const int kr = white ? board.whiteKingRank : board.blackKingRank;
    if (!AreAligned(pf, pr, kf, kr) || !IsPathBetweenEmpty(board, pf, pr, kf, kr))
        return false;
    // The target must stay on the pin line, or the capture would expose the king.
    if ((tf - kf) * (pr - kr) != (tr - kr) * (pf - kf))
        return false;
    return IsPathBetweenEmpty(board, pf, pr, tf, tr);
}

uint8_t ListWhiteKingUnmaskingSteps(TChessboard& board, int file, int rank, TMove* out)
{
    const int kf = board.whiteKingFile, kr = board.whiteKingRank;
    if (!AreAligned(kf, kr, file, rank) || !IsPathBetweenEmpty(board, kf, kr, file, rank))
        return 0;
    // The line piece behind the king, away from the square.
    const int sf = Sign(kf - file), sr = Sign(kr - rank);
    const uint8_t mask = sf && sr ? WHITE_DIAGONAL_MASK : WHITE_ORTHOGONAL_MASK;
    PieceCode behind = 0;
    for (int f = kf + sf, r = kr + sr; IsOnBoard(f, r) && !behind; f += sf, r += sr)
        behind = board.squares[MakeSquare(f, r)];
    // Each bit of the mask must be present, so an empty line, which leaves `behind` at 0, fails as
    // well.
    if ((behind & mask) != mask)
        return 0;
    const Square king = board.WhiteKingSquare();
    uint8_t n = 0;
    // With the king off the board, a black line that runs through his square reaches the squares
    // behind him. Left standing, he would shield a step straight back from the attacker. No path
    // may return before he is restored.
    board.squares[king] = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            // The two steps along the line would keep it closed. That leaves at most six squares,
            // so `out` needs room for six moves.
            if ((!df && !dr) || (df == sf && dr == sr) || (df == -sf && dr == -sr) || !IsOnBoard(f, r))
                continue;
            // A square of a white piece is no step; a black piece there is a capture.
            if (IsWhitePiece(board.squares[MakeSquare(f, r)]) || IsSquareAttackedByBlack(board, f, r))
                continue;
            out[n++] = MakeMove(king, MakeSquare(f, r));
        }
    board.squares[king] = WHITE_KING;
    return n;
}

bool IsSquareCoveredByWhiteBishop(const TChessboard& board, int file, int rank)
{
    if (board.whiteBishopCount == 0)
        return false;
    const Square q = MakeSquare(file, rank);
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1})
            for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
                const Square s = MakeSquare(f, r);
                if (board.squares[s] == 0)
                    continue;
                // The first man met ends the ray, so a pinned bishop also hides whatever stands
                // behind it.
                if (board.squares[s] == WHITE_BISHOP && !IsWhiteMovePinned(board, s, q))
                    return true;
                break;
            }
    return false;
}

bool HasBlackBishopDiagonallyAdjacent(const TChessboard& board, int file, int rank)
{
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1})
            if (IsOnBoard(file + df, rank + dr) && board.squares[MakeSquare(file + df, rank + dr)] == BLACK_BISHOP)
                return true;
    return false;
}
