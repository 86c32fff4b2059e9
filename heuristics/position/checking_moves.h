#pragma once
// Fast checking-move tests: has the side to move a move that gives check? They walk lines on the
// square array and stop at the first checking move found. Only the answer false is certain: true
// may also come from a coarse case (a knight near the enemy king, an en-passant line opening, a
// capture by a king in check).
//
// When the side is not in check nothing is generated, made or copied. Two squares are changed for
// a moment and written back on every path: the promoting pawn is lifted while the line from its
// promotion square is walked, and for an en-passant walk the taken pawn is lifted or the landing
// square filled. No other thread may read the node meanwhile.
//
// One body per routine, compiled for each colour; the Black... and White... names are its
// instances. The white side is the black one with the board turned upside down.

#include "board/chessboard.h"

// The side to move has (or may have) a move that gives check; in check it hands over to the
// evasion test.
template <bool White>
bool HasCheckingMoveFast(TChessboard& node);
// A pawn of the side to move can check the enemy king on a square diagonally in front of it: by
// a capture, a push, or a double step when the king stands on the pawns' fifth rank. The side's
// pin rule decides legality; the en-passant capture is not looked at.
template <bool White>
bool HasPawnCheckBesideKing(TChessboard& node);
// The queen of the side to move on `queen` has a legal checking move.
template <bool White>
bool QueenHasCheckingMove(TChessboard& node, Square queen);
// The pawn of the side to move on (file, rank), beside the enemy pawn that has just made its double
// step (the node's last move), would open a line of its own line piece to the enemy king by taking
// en passant. The legality of the capture is the caller's business.
template <bool White>
bool DoesEnPassantGiveCheck(TChessboard& node, int file, int rank);
// The side to move is in check and an answer to the check gives check.
template <bool White>
bool HasCheckingEvasion(TChessboard& node);

inline bool BlackHasCheckingMoveFast(TChessboard& node) { return HasCheckingMoveFast<false>(node); }
inline bool WhiteHasCheckingMoveFast(TChessboard& node) { return HasCheckingMoveFast<true>(node); }
// White to move: a white pawn checks the black king with a legal capture, push or double step.
inline bool CanWhitePawnCheckBlackKing(TChessboard& node) { return HasPawnCheckBesideKing<true>(node); }
inline bool BlackQueenHasCheckingMove(TChessboard& node, Square queen)
{
    return QueenHasCheckingMove<false>(node, queen);
}
inline bool WhiteQueenHasCheckingMove(TChessboard& node, Square queen)
{
    return QueenHasCheckingMove<true>(node, queen);
}
inline bool DoesBlackEnPassantGiveCheck(TChessboard& node, int file, int rank)
{
    return DoesEnPassantGiveCheck<false>(node, file, rank);
}
inline bool DoesWhiteEnPassantGiveCheck(TChessboard& node, int file, int rank)
{
    return DoesEnPassantGiveCheck<true>(node, file, rank);
}
inline bool BlackHasCheckingEvasion(TChessboard& node) { return HasCheckingEvasion<false>(node); }
inline bool WhiteHasCheckingEvasion(TChessboard& node) { return HasCheckingEvasion<true>(node); }
