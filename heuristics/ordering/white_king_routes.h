#pragma once
// The white king's routes to the black king: its first step by the guard rule, routes around
// closed squares, the approach route and its length, moves that open a route, and the pieces
// that bear on the black king.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

uint8_t DoesPieceBearOnBlackKing(const TChessboard& node, int file, int rank);
// The black moves that close a square of the white king's route when they could cover it.
enum class KingRouteGuards : uint8_t {
    AnyGuardMove,       // CollectBlackGuardMovesForSquare
    NewAttackUnpinned,  // CollectBlackMovesNewlyAttackingSquare: pinned pieces do not count
};
// The white king's first step on a route to the black king over squares without white pieces
// that no black piece but the king attacks (unless the promotion square is contested), that are
// not among the thread's queen-cycle forbidden squares and that no black guard move (of `Guards`)
// can cover, the black king's own moves next to the square left out; kNoSquare when there is
// none. With `releases`, a square whose every guard move gives up the guard of a white pawn's
// promotion square on the seventh rank is open as well.
template <KingRouteGuards Guards>
uint8_t FindWhiteKingFirstStep(TChessboard& node, bool releases);
inline uint8_t FindPlainWhiteKingRouteToBlackKing(TChessboard& node)
{
    return FindWhiteKingFirstStep<KingRouteGuards::AnyGuardMove>(node, false);
}
// The position tests' form of the plain route.
inline uint8_t FirstWhiteKingRouteSquare(TChessboard& node)
{
    return FindWhiteKingFirstStep<KingRouteGuards::NewAttackUnpinned>(node, false);
}
// As the plain route; when that finds none, a square whose every guard move gives up the guard
// of a white pawn's promotion square on the seventh rank is open as well.
uint8_t FindWhiteKingRouteToBlackKing(TChessboard& node);
// The first legal move of the white piece on `square` (generator order, made on the next node
// slot) after which the white king has a route to the black king, written to `out`: 1, else 0.
// Only with a half-move left and a slot below the node stack's end.
uint8_t FindMoveOpeningKingRoute(TChessboard& node, Square square, TMove& out);
// With the piece on `square` lifted: the white king's route to the black king starts there.
uint8_t DoesKingRouteStartOnSquare(TChessboard& node, Square square);
// SearchWhiteKingRoute from `from` to `to` with `avoided` squares closed: 1 when there is a route,
// copied to `path` (64 bytes) when given.
uint8_t FindWhiteKingRouteAvoiding(TChessboard& node, Square from, Square to, uint8_t* path,
    const TSquareList64* avoided);
void CountBlockedTwoStepKingPath(const TChessboard& node, uint8_t& counter, int file1, int rank1, int file2, int rank2);
// The white king's first step and number of steps on a route to the black king, both 0xFF when
// none; written to out, which is returned.
uint8_t* FindWhiteKingApproachRoute(TChessboard& node, uint8_t* out);
uint8_t WhiteKingApproachDistance(TChessboard& node);
