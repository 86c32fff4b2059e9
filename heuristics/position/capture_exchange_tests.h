#pragma once
// Tests of the move verdict about captures, exchanges and a few fixed patterns around the last
// move. None changes the node it is given; the searches overwrite the thread's next-ply slots.

#include <cstdint>

#include "board/chessboard.h"

// White to move, at least three half-moves left: White has a capture on `square` after which
// Black is mated, or every black reply allows a mate in one. A capture that stalemates does not
// count.
bool CanCaptureOnSquareForceMate(TChessboard& node, Square square);

// The material search of three half-moves finds a gain of at least 2, accepted only where the
// black king's zone is held and Black's figures are frozen. The thread's acceptance callback is
// swapped for the search and put back on every path. False with fewer than 5 half-moves left.
bool CanWhiteWinMaterialIn3Plies(TChessboard& node);

// The last move started or ended on the black king's square of the search root.
bool IsLastMoveOnRootBlackKingSquare(const TChessboard& node);

// White to move: after White's `whiteFrom`-`target` and Black's `blackFrom`-`target` (pawns
// promote to queens), White has no mate in one. True when `whiteFrom` holds no white piece, the
// White move is illegal or the Black move refutes; false when the Black move is illegal.
bool IsExchangeWithoutMateInOne(TChessboard& node, Square whiteFrom, Square target, Square blackFrom);

// After a black capture (White to move, not in check): White can take back safely with a piece
// of the captured kind (a queen for a bishop or rook, or any promoting pawn), provided the piece
// lost was in range of the black king.
bool CanWhiteRecaptureLikeForLike(TChessboard& node);

// White is in check, and the last black moves, three times over, were checks by the black queen
// that stands on the node's board where each of them ended.
bool IsBlackQueenCheckingRepeatedly(const TChessboard& node);

// The first white piece other than the king that can legally move to the empty `square`, knights
// first, line pieces, then pawns; its square goes to `from`.
bool FindWhitePieceAttackingSquare(TChessboard& node, Square square, uint8_t* from);

// An empty square: a white piece other than the king can move there. A black piece: a white
// bishop, rook, queen or knight can take it. A white piece: false.
bool CanWhiteOfficerTakeOnSquare(TChessboard& node, int file, int rank);
