#pragma once
// Move-list and line utilities of the reply scoring: tests on a reply list, the first white piece
// on a square's diagonals, White's heavy piece, a piece's line moves, the squares near a target that
// a line piece reaches, a key adjustment for replies beside the white king, and the key-diagonal
// test of the verdict. Nothing here allocates or changes the node.

#include <cstdint>

#include "board/chessboard.h"

// The kept moves of the list (up to the first of score 127) all start from the first move's
// square, which holds no black pawn. False for an empty list or a dropped first move.
bool AllMovesFromOnePiece(const TChessboard& node, const TMove* list, int count);

// The first white piece met on the square's four diagonals, walked to the edge over empty
// squares and black pieces in the order down-left, up-left, down-right, up-right; 255 when none.
Square FindWhitePieceOnDiagonals(const TChessboard& node, Square square);

// The square of a white queen, else of a white rook: the kept squares while they are valid,
// otherwise the first one from a1. 255 when White has neither.
Square FindWhiteQueenOrRookSquare(const TChessboard& node);

// Moves of a line piece on `square` along the diagonals (Diagonal) or the ranks and files: the
// empty squares and, at each line's end, a white piece; a black piece ends the line uncounted.
// The piece on `square` itself is not looked at.
template <bool Diagonal>
uint8_t CountBlackLineMoves(const TChessboard& node, Square square);
inline uint8_t CountBlackDiagonalMoves(const TChessboard& node, Square square)
{
    return CountBlackLineMoves<true>(node, square);
}
inline uint8_t CountBlackStraightMoves(const TChessboard& node, Square square)
{
    return CountBlackLineMoves<false>(node, square);
}

// The distinct squares at most one king step from `target` that the line piece on `piece` reaches
// along those of its lines that pass near the target (each walk ends after its first occupied
// square).
uint8_t ListSquaresNearTargetOnPieceLines(const TChessboard& node, Square target, Square piece);

// Lowers the scores of the first move's piece for moves beside a white king near the edge (18, 9
// or 5 by the king's edge distance; else 4 for any step beside it along its file or rank) and sorts
// the list again by signed score when a score changed. Scores stop at -128.
void AdjustKeysNearWhiteKing(const TChessboard& node, TMove* list, int count);

// Both squares of `move` (from in the low byte, to in the high byte) lie on one diagonal line
// through `square` (a square equal to `square` counts). Squares off the board never match.
bool IsMoveOnDiagonalWithSquare(const TChessboard& node, Square square, uint16_t move);
