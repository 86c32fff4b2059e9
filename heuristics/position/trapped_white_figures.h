#pragma once
// White figures shut in by the pawn structure, and squares closed to every white piece.
//
// A black pawn guards the square diagonally below it unless it is pinned to its king on another
// line. Every test reads the node and leaves it as it was.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The black pawn on (pawnFile, pawnRank) may take on (file, rank), diagonally below it: it is not
// pinned to its king on another line.
bool DoesBlackPawnGuardSquare(const TChessboard& node, int pawnFile, int pawnRank, int file, int rank);
// Below the seventh rank a black pawn guards the square, the left one tried first.
bool IsSquareGuardedByBlackPawn(const TChessboard& node, int file, int rank);
// No white piece can use the square: a white pawn stuck behind a black piece, or a square a black
// pawn guards below the seventh rank. A square holding a black officer is never closed.
bool IsSquareClosedForWhitePiece(const TChessboard& node, int file, int rank);
// Every jump of the white knight on `square` leaves the board or lands on a closed square.
bool IsWhiteKnightTrapped(const TChessboard& node, Square square);
// None of the eight directions gives the white queen on `square` a way out.
bool IsWhiteQueenTrapped(TChessboard& node, Square square);
// A white bishop, rook, queen or knight on `square` that cannot get free.
bool IsWhiteFigureTrapped(TChessboard& node, Square square);
// The walk of the four rook directions, left, right, down, up. The trapped test stops at closed
// squares; with `OwnPawnsOnly` only a stuck white pawn stops the walk.
template <bool OwnPawnsOnly>
bool IsWhiteRookShutIn(TChessboard& node, Square square);
// A white pawn with a black piece above it and none diagonally above it.
bool IsStuckWhitePawn(const TChessboard& node, int file, int rank);
// None of the four directions gives the white rook on `square` a way out.
inline bool IsWhiteRookTrapped(TChessboard& node, Square square) { return IsWhiteRookShutIn<false>(node, square); }
// The white piece on (file, rank) can leave its square usefully.
bool CanWhitePieceGetFree(TChessboard& node, int file, int rank);
// A black pawn or bishop guards the square and White can challenge the guard with neither a pawn,
// a bishop nor a knight. The square must lie above the first rank.
bool IsSquareAttackedByBlackPawnUncovered(const TChessboard& node, int file, int rank);
// The white pieces not found trapped, of the strongest kind White has free: the queens; without
// one the rooks; without those the bishops, then the knights. Answers their number.
uint8_t ListFreeWhiteFiguresOfStrongestKind(TChessboard& node, TSquareList64& list);
// Nothing white below (file, rank) on the file and its neighbours stands in the way: no white
// king or pawn, no trapped white figure on the file or bearing on it, no black piece on the file
// pinned across it. On the first rank: the white king stands more than one step away.
bool IsFileBelowUnobstructed(TChessboard& node, int file, int rank);
