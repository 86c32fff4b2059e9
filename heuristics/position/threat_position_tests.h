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
// The reply tests the same callers ask: black promotions, counter-attacks, king escapes and
// short threats.
#include "heuristics/position/black_promotion_tests.h"
#include "heuristics/position/counter_attack_tests.h"
#include "heuristics/position/king_escape_tests.h"
#include "heuristics/position/short_threat_tests.h"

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
