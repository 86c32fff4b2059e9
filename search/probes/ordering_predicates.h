#pragma once
// Chess-rule questions of the white move ordering.

#include <cstdint>

#include "board/chessboard.h"
#include "board/types.h"
#include "search/probes/useful_moves.h"

// The `count` squares after (file, rank) in the direction exist and are all empty (count >= 1).
template <int FileStep, int RankStep>
bool IsDiagonalEmpty(const uint8_t* squares, int file, int rank, int count);

inline bool IsDiagonalEmptyUpRight(const uint8_t* squares, int file, int rank, int count)
{
    return IsDiagonalEmpty<1, 1>(squares, file, rank, count);
}
inline bool IsDiagonalEmptyDownRight(const uint8_t* squares, int file, int rank, int count)
{
    return IsDiagonalEmpty<1, -1>(squares, file, rank, count);
}
inline bool IsDiagonalEmptyUpLeft(const uint8_t* squares, int file, int rank, int count)
{
    return IsDiagonalEmpty<-1, 1>(squares, file, rank, count);
}
inline bool IsDiagonalEmptyDownLeft(const uint8_t* squares, int file, int rank, int count)
{
    return IsDiagonalEmpty<-1, -1>(squares, file, rank, count);
}

// The white line piece on `square` pins a black piece (not a pawn) that cannot move along the pin.
bool DoesWhitePieceImmobiliseBlackPiece(const TChessboard& node, Square square);

// The black move gives up the last black guard of b, the promotion square of the white pawn on
// `pawn` (seventh rank): the mover guards b now, no other black piece (nor the king on a square
// White does not cover) does, and from its new square the mover no longer sees b.
bool DoesBlackMoveAbandonPromotionGuard(TChessboard& node, const TMove& move, Square pawn);

// After the white move, White attacks s, the moved piece cannot be taken by a black piece other
// than the king (nor by the king when unguarded next to it), and no black reply undoes that.
// The per-reply test of the moved piece reads its square on the node after the white move,
// before the reply, where it always stands: every legal reply therefore answers false, and the
// test holds only when Black has no legal reply (the move mates). Uses the next two node slots.
bool DoesWhiteMoveCoverSquareSafely(TChessboard& node, Square s, const TMove& move);

// The black piece on `square` (Black to move) has a useful move: one that refutes the white line
// at once, or after which the piece (unless a pawn) cannot be won or taken en prise, the only
// black queen is not lost on the diagonal the move opened, and White has no mate in one. With
// `capturesOnly` moves onto empty squares are skipped, except a pawn's en-passant capture.
inline bool HasBlackPieceSafeMove(TChessboard& node, Square square, bool capturesOnly)
{
    return HasBlackPieceMoveWith<kSafeMoveTests>(node, square, capturesOnly);
}

// HasBlackPieceSafeMove after White's turn: at once with Black to move; after a white pass when
// White is to move and not in check; in check, after every legal evasion (one that takes the
// piece fails it; true when White has none).
inline bool CanBlackPieceMoveSafely(TChessboard& node, Square square)
{
    return HasBlackPieceMoveAfterWhite<kSafeMoveTests>(node, square);
}
