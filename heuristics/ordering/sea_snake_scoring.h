#pragma once
// The last step of the sea-snake candidate generation: the sort keys of the king march's moves
// and the king-route measures they rest on.
//
// Keys are signed bytes sorted ascending: -128 (128) is the best, then 129, 130, ... and 127 the
// worst. Moves that bring the white king over the region toward its target, win black pawns
// safely or advance a white pawn come first; moves that leave the king where a black pawn push
// cuts it off from the target come later.
//
// Every routine leaves the node as it found it: pieces lifted or moved for a test are put back,
// the heuristic set and key too, on every way out.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/ordering/king_region_cache.h"

// A king route of any length counts as at most this long in the pawn race.
constexpr uint8_t kLongestKingRoute = 127;
// FindNearestRegionPawn's answer when no pawn is found: the pair read as one u16 is 0x7FFF.
constexpr uint8_t kNoNearPawn = kNoSquare;
constexpr uint8_t kNoNearPawnRoute = 0x7F;

// The two scorings differ in these points; everything else is one body.
enum class SeaSnakeScoring : uint8_t {
    Full,    // S2 is safe for the white king: the pawn race and the pushed-pawn simulation run
    Simple,  // S2 is attacked: no pawn race, keys one step weaker
};

// Gives each of the `count` moves its sort key (the score byte) and sorts the list; answers the
// count. `kingTarget` K, `s3` the record's target, `secondTarget` Q (255 none), `region` the
// node's region entry (may be null: no square is a region square), `snake` the snake piece's
// square, `marchFlag` the king march planner's answer.
template <SeaSnakeScoring Kind>
int ScoreSeaSnakeMovesAs(TChessboard& node, int count, TMove* moves, Square kingTarget, Square s3, Square secondTarget,
    const KingRegionEntry* region, Square snake, uint8_t marchFlag);

inline int ScoreSeaSnakeMoves(TChessboard& node, int count, TMove* moves, Square kingTarget, Square s3,
    Square secondTarget, const KingRegionEntry* region, Square snake, uint8_t marchFlag)
{
    return ScoreSeaSnakeMovesAs<SeaSnakeScoring::Full>(node, count, moves, kingTarget, s3, secondTarget, region, snake,
        marchFlag);
}
inline int ScoreSeaSnakeMovesSimple(TChessboard& node, int count, TMove* moves, Square kingTarget, Square s3,
    Square secondTarget, const KingRegionEntry* region, Square snake, uint8_t marchFlag)
{
    return ScoreSeaSnakeMovesAs<SeaSnakeScoring::Simple>(node, count, moves, kingTarget, s3, secondTarget, region,
        snake, marchFlag);
}

// With the white king on (file, rank) and the snake piece lifted: Black attacks the square, or a
// black pawn push down the file above it leaves the king without a route to S3 over the pushed
// position's region. The square must be empty or hold a black pawn; any other throws
// ChessException("Error in CanWhiteKingBeCaughtOnAnIsland") before anything is changed.
bool CanWhiteKingBeCaughtOnAnIsland(TChessboard& node, int file, int rank);

// Under SH_SEASNAKE, the snake piece (a black officer) standing on S1, else on S2, is taken off
// the board with its count lowered: out = (square, code). Otherwise out = (255, 255). The caller
// puts it back with PutPiece.
void LiftSeaSnakePiece(TChessboard& node, uint8_t* out);

// S2 is not attacked by Black, with the snake piece taken off first when it stands elsewhere.
bool IsSnakeSquareSafeForKing(TChessboard& node);

// Black to move, the white king having stepped next to (file, rank): true unless the snake
// piece's shuttle to its other square attacks (file, rank) such that the king's step there is
// answered without a quick mate.
bool CanWhiteKingStepPastSnake(TChessboard& node, int file, int rank);

// The number of king steps of a safe route from (fromFile, fromRank) to (toFile, toRank) over the
// squares with a positive value in `table`; 255 when there is none.
uint8_t RegionRouteLength(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank, const uint8_t* table);

// The length of the king's detour from `from` to the black pawn on `pawn` and, after that pawn's
// push, on to `target`; 255 when there is none.
uint8_t EstimateKingDetourLength(TChessboard& node, Square from, Square pawn, Square target);

// The largest king route from `from` to the region's step square after any single black pawn
// push; a push after which the step square has no route counts kLongestKingRoute. 255 when no
// push gives a value.
uint8_t MaxKingRouteAfterPawnPush(TChessboard& node, Square from);
// The value one push gives there: the route's steps (its squares less one), kLongestKingRoute
// when the route search found none.
uint8_t KingRouteValueAfterPush(uint8_t routeSquares);

// The nearest black pawn within five rings of the king on a region square with its file open
// below and not caught: out = (pawn square, route length; 0 on the king's square, 1 next to it),
// or (kNoNearPawn, kNoNearPawnRoute).
void FindNearestRegionPawn(TChessboard& node, uint8_t* out, int kingFile, int kingRank);
