#pragma once
// Capture and line tests of the search-time position tests.

#include <cstdint>

#include "board/chessboard.h"

// Black can take a white queen (or, while White has no queen, a white rook) other than the one
// on `excluded` (kNoSquare leaves none out): the black king standing next to an undefended
// one, or another black man that may legally capture it.
bool IsWhiteQueenOrRookEnPrise(const TChessboard& board, Square excluded);
// The first piece met walking along the square's rank toward the black king's file (and on to
// the edge) when it is a black piece pinned to its king for a move onto that rank; its square,
// or 0.
uint8_t FindPinnedBlackPieceAlongRank(const TChessboard& board, Square square);
// A piece on `piece` that its own king's line pins may still move to `target`: target, piece and
// king lie on one line, nothing stands between the piece and its king or between it and the target.
bool HasClearLinesToOwnKingAndTarget(const TChessboard& board, Square piece, Square target);
// White king steps that open a white line piece's line through the king to (file, rank):
// steps off that line onto squares Black does not attack and no white piece holds, written to
// `out` from its start. Answers the number written.
uint8_t ListWhiteKingUnmaskingSteps(TChessboard& board, int file, int rank, TMove* out);
// An unpinned white bishop (not a queen) attacks (file, rank) along a clear diagonal.
bool IsSquareCoveredByWhiteBishop(const TChessboard& board, int file, int rank);
// A black bishop stands diagonally next to (file, rank).
bool HasBlackBishopDiagonallyAdjacent(const TChessboard& board, int file, int rank);
