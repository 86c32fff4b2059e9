/*
 * Decides whether a white move leaves Black in check with no legal reply. One route plays the move
 * on a copy in the next node slot; the other edits the caller's board, asks BlackHasLegalMove and
 * puts everything back. The rook, bishop and knight entries choose between the two by whether the
 * target square is empty, while the remaining entries go straight to the copy.
 */
#include "board/mate_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"

namespace {

bool MatesThroughCopy(TChessboard& board, TMove move)
{
    TChessboard& child = NextNodeSlot(board);
    // A refused move is no mate, and a move without check is turned down before the reply search,
    // so stalemate does not count as mate.
    if (MakeWhiteMoveQuick(child, move) == kMoveRefused || !IsCheckCode(child.blackKingCheck))
        return false;
    return !BlackHasLegalMove(child);
}

// The first man met walking from the black king through the vacated square has both bits of
// the mask; the square must lie on the king's line of that kind.
bool DiscoversThrough(const TChessboard& board, Square vacated, uint8_t mask)
{
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    // The signs give a unit step from the king: king on g8 and vacated e6 give (-1, -1), so the
    // walk visits f7, e6, d5 and so on. The vacated square must already be empty, or the walk
    // stops there.
    const int sf = Sign(FileOf(vacated) - kf), sr = Sign(RankOf(vacated) - kr);
    for (int f = kf + sf, r = kr + sr; IsOnBoard(f, r); f += sf, r += sr)
        if (const PieceCode c = board.squares[MakeSquare(f, r)])
            return (c & mask) == mask;
    return false;
}

// The in-place test of a non-capturing move of a white rook, bishop or knight.
bool MatesInPlace(TChessboard& board, PieceCode code, Square from, Square to)
{
    // Tested before anything is changed, so this exit has nothing to restore.
    if (IsWhiteMovePinned(board, from, to))
        return false;
    uint8_t* slots = code == WHITE_ROOK ? board.whiteRookSquares
        : code == WHITE_BISHOP          ? board.whiteBishopSquares
                                        : board.whiteKnightSquares;
    uint8_t& slot = slots[0] == from ? slots[0] : slots[1];
    const uint8_t savedSlot = slot;
    board.squares[from] = 0;
    board.squares[to] = code;
    slot = to;

    const int df = FileOf(from) - board.blackKingFile, dr = RankOf(from) - board.blackKingRank;
    const bool onDiagonal = df != 0 && std::abs(df) == std::abs(dr);
    const bool onLine = (df == 0) != (dr == 0);
    // A rook can uncover only a diagonal, a bishop only a rank or file; a knight either.
    bool discovered = false;
    if (code != WHITE_BISHOP && onDiagonal)
        discovered = DiscoversThrough(board, from, WHITE_DIAGONAL_MASK);
    else if (code != WHITE_ROOK && onLine)
        discovered = DiscoversThrough(board, from, WHITE_ORTHOGONAL_MASK);
    // A single check is stored as the square of the checking piece; with a second line opened no
    // one square describes it, so the double-check code is stored.
    board.blackKingCheck = discovered ? kDoubleCheck : to;
    const bool escapes = BlackHasLegalMove(board);

    // Nothing needed saving here: with White to move the black king cannot already stand in check.
    board.blackKingCheck = kNoCheck;
    board.squares[from] = code;
    board.squares[to] = 0;
    slot = savedSlot;
    return !escapes;
}

bool PieceMates(TChessboard& board, PieceCode code, int fromFile, int fromRank, int toFile, int toRank)
{
    const Square from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    // The in-place test puts an empty square back on the target and leaves Black's piece data
    // alone, so it cannot undo a capture.
    if (board.squares[to] != 0)
        return MatesThroughCopy(board, MakeMove(from, to));
    return MatesInPlace(board, code, from, to);
}

}  // namespace

bool IsWhiteMateMoveAt(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return MatesThroughCopy(board, MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)));
}

bool IsWhiteMateMove(TChessboard& board, Square from, Square to) { return MatesThroughCopy(board, MakeMove(from, to)); }

bool IsWhiteMateMovePromoting(TChessboard& board, Square from, Square to, uint8_t promotion)
{
    return MatesThroughCopy(board, MakeMove(from, to, promotion));
}

bool IsWhiteCastlingMate(TChessboard& board, Square to)
{
    return MatesThroughCopy(board, MakeMove(MakeSquare(4, 0), to));
}

bool IsWhiteRookMateMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return PieceMates(board, WHITE_ROOK, fromFile, fromRank, toFile, toRank);
}

bool IsWhiteBishopMateMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return PieceMates(board, WHITE_BISHOP, fromFile, fromRank, toFile, toRank);
}

bool IsWhiteKnightMateMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return PieceMates(board, WHITE_KNIGHT, fromFile, fromRank, toFile, toRank);
}
