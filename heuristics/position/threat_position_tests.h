#pragma once
// Search-time position tests that the threat collectors, the material searches and the
// promotion-race searches ask about one node. The node is unchanged afterwards; squares lifted
// for single tests are put back.

#include <cstdint>

#include "board/chessboard.h"
// CanWhitePawnPromoteSafely and FindWhitePawnCapturingOn, which the same callers ask.
#include "heuristics/position/square_safety_tests.h"
// HasUnstoppableWhitePawnOnSeventh, which the same callers ask.
#include "heuristics/position/white_promotion_tests.h"

// Black can take on the square: with a piece other than the king, or with the king when the
// square is next to it and White does not cover it.
bool CanBlackTakeOnSquare(const TChessboard& node, Square square);
// The white king can step onto (file, rank) unattacked, or another white piece reaches it.
bool CanWhiteReachSquare(TChessboard& node, int file, int rank);
// The white piece on the square alone stops a black second-rank pawn from promoting.
bool IsSoleGuardAgainstBlackPromotion(TChessboard& node, Square square);
// Black, to move, has exactly one legal move.
bool HasSingleBlackLegalMove(TChessboard& node);
// The number of Black's legal moves, counted up to `limit`.
uint8_t CountBlackLegalMoves(TChessboard& node, uint8_t limit);
// The black piece on the square attacks a white piece other than king and pawn.
bool DoesBlackPieceAttackWhiteFigure(const TChessboard& node, Square square);
// The promotion tests against the checking piece on `square` (false for a black pawn there).
bool CanWhitePawnPromoteAgainstChecker(TChessboard& node, Square square);
bool CanWhitePawnPushToPromotion(TChessboard& node, Square square);
// After a white non-capturing move: Black can win the moved piece.
bool IsLastMovedWhitePieceEnPrise(TChessboard& node);
// A black bishop stands diagonally next to (file, rank).
bool IsBlackBishopDiagonallyAdjacent(const TChessboard& node, int file, int rank);
// stand-in: #71 Black has a check whose checker White cannot take; none is found.
bool HasBlackUnanswerableCheck(TChessboard& node);
// The black king's flights (the king lifted) after `move` is made on a copy; 8 when the move
// refutes at once.
uint8_t CountBlackKingFlightsAfterMove(TChessboard& node, const TMove& move);
