#pragma once
// Search-time position tests that the threat collectors, the material searches and the
// promotion-race searches ask about one node. The node is unchanged afterwards; squares lifted
// for single tests are put back.

#include <cstdint>

#include "board/chessboard.h"
// CanWhitePawnPromoteSafely and FindWhitePawnCapturingOn, which the same callers ask.
#include "heuristics/position/square_safety_tests.h"
// HasUnstoppableWhitePawnOnSeventh and the black piece tests behind the two promotion tests,
// which the same callers ask.
#include "heuristics/position/white_promotion_tests.h"

// Black can take on the square: with a piece other than the king, or with the king when the
// square is next to it and White does not cover it.
bool CanBlackTakeOnSquare(const TChessboard& node, Square square);
// The white king can step onto (file, rank) unattacked, or another white piece reaches it. What
// stands on the square is not looked at.
bool CanWhiteReachSquare(TChessboard& node, int file, int rank);
// The white piece on the square alone stops a black second-rank pawn from promoting: it is the
// only white guard of one of the pawn's promotion squares that Black cannot take on, and White
// covers the pawn's other promotion squares out of reach of Black's pieces.
bool IsSoleGuardAgainstBlackPromotion(TChessboard& node, Square square);
// Black, to move, has exactly one move that passes the quick test: a king step onto a square White
// does not attack, castling and en passant made on the scratch node, any other move not pinned.
// Whether Black is in check is not looked at.
bool HasSingleBlackLegalMove(TChessboard& node);
// The black piece on (file, rank) cannot make a first step: every jump of a knight, the square
// below a pawn (and its two captures), every straight neighbour of a rook or queen and every
// diagonal one of a bishop or queen is off the board or holds a black piece. The king: true.
bool IsBlackPieceBoxedIn(const TChessboard& node, int file, int rank);
// The number of Black's legal moves, counted up to `limit`.
uint8_t CountBlackLegalMoves(TChessboard& node, uint8_t limit);
// The black piece on the square attacks a white piece other than king and pawn.
bool DoesBlackPieceAttackWhiteFigure(const TChessboard& node, Square square);
// The promotion tests against the checking piece on `square` (false for a black pawn there): it
// can take a seventh-rank pawn, or come to guard a pawn's free promotion square.
inline bool CanWhitePawnPromoteAgainstChecker(TChessboard& node, Square square)
{
    return CanBlackPieceStopWhitePawnOnSeventh(node, square);
}
inline bool CanWhitePawnPushToPromotion(TChessboard& node, Square square)
{
    return CanBlackPieceCoverPromotionSquare(node, square);
}
// stand-in: #71 Black has a check whose checker White cannot take; none is found.
bool HasBlackUnanswerableCheck(TChessboard& node);
// After a black reply: the moved black piece on (file, rank) closes in on the cornered white king.
// stand-in: #71 it never does.
bool DoesBlackPieceApproachWhiteKing(TChessboard& node, int file, int rank);
// A square next to the white king that White does not attack.
// stand-in: #71 none is found (the routine as written answers so for every position).
bool IsWhiteKingNeighbourUnattackedByWhite(TChessboard& node);
// A black knight can get to `square` in time.
// stand-in: #71 it never can.
bool CanBlackKnightHitSquare(TChessboard& node, Square square);
// The last (black) move pins a white piece to its king.
// stand-in: #71 it never does.
bool DoesLastMovePinWhitePiece(TChessboard& node);
// The black piece on `square` attacks a white piece near the black king.
// stand-in: #71 it never does.
bool DoesBlackPieceAttackWhitePieceNearBlackKing(TChessboard& node, Square square);
// How a black pawn on the file fares on its way to promotion, read as a signed byte: 0 or below
// when White stops it.
// stand-in: #71 the pawn is never judged stopped (1).
uint8_t AssessBlackPromotionOnFile(TChessboard& node, int file, bool flag);
// Black, in check and to move, has a second-rank pawn that promotes whatever White does; its
// square, or kNoSquare.
// stand-in: #71 none is found.
Square FindUnstoppableBlackPawnOnSecond(TChessboard& node);
// White, to move after a checking reply, has a move after which Black has no check that wins.
// stand-in: #71 such a move is always found.
bool HasMoveSafeFromBlackChecks(TChessboard& node);
// White, to move after a checking reply, has a move that stops every black mate in two.
// stand-in: #71 such a move is always found.
bool HasMoveStoppingBlackMateInTwo(TChessboard& node);
// The black king's flights (the king lifted) after `move` is made on a copy; 8 when the move
// refutes at once.
uint8_t CountBlackKingFlightsAfterMove(TChessboard& node, const TMove& move);
