#pragma once
// King routes: the shortest white-king route over a square map (branch and bound), the
// depth-first searches that ask whether, or in how many steps, a king comes next to a target,
// their candidate order, and the black king's step counts to the centre.
//
// The searches poll the problem's search control without its lock: a stop addressed to every
// thread or to this one ends them at once (FindKingRoute also on a cut request below its ply,
// and it sleeps 100 ms per look while paused); a request addressed to another thread is ignored.
// Nodes are read only, apart from a king lifted for single attack tests; the searches write only
// the paths and caches they are given.

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "board/moves.h"
#include "platform/register_spin_lock.h"

// Square-map values of FindKingRoute: 0 the king may not enter; kRouteAfterPawns only once every
// black pawn guarding the square from diagonally above stands on the route (taken); any other
// value the king may enter.
constexpr uint8_t kRouteClosed = 0;
constexpr uint8_t kRouteAfterPawns = 255;
// FindKingRoute, FindBlackKingRoute: no route.
constexpr uint8_t kNoRoute = 255;
// Cache entries of the depth-first searches not yet known.
constexpr uint8_t kRouteUnknown = 255;

// A route cache: per square, the squares a king route may step to from it (a square without an
// entry is not restricted). Shared by the search threads of a king-region entry: readers hold the
// shared side of its lock around each look-up, writers the exclusive side.
struct RouteCache {
    std::map<uint8_t, TSquareList> successors;
    mutable TRegisterSpinLock lock;
};

// The shortest white-king route from (fromFile, fromRank) to (toFile, toRank) over `map` (64
// bytes), no longer than halfMovesLeft / 2 + 1 squares (longer inside a quicker-mate probe by its
// additional moves). path[depth] is the start; the route found is written from there on. Returns
// the number of squares of the route, start and target included, or `bestLength` when nothing
// shorter was found (kNoRoute at the top, where depth is 0). The route cache may be null.
uint8_t FindKingRoute(const TChessboard& node, int fromFile, int fromRank, int toFile, int toRank, const uint8_t* map,
    uint8_t* path, uint8_t depth, const RouteCache* routes, uint8_t bestLength);

// The top of the route search from (fromFile, fromRank) to (toFile, toRank) over `map` (64 bytes;
// only values 1..127 make a square an alternative first step). path[0] is the start; the route
// found is written from there on. With a cache entry for the start square only the squares it
// lists are tried as first steps; the cache is read under the shared side of its lock and
// released before the search goes on. A route of more than two squares may get another second
// square: the first alternative first step that is a legal king move after which Black has no
// checking move (the white king put on the start square for the trial, then back). The node is
// the same afterwards; the thread's node slots are written. Returns the number of squares of the
// route (1 when start and target agree), kNoRoute when none or when the search is stopped.
uint8_t FindKingRouteCached(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank, const uint8_t* map,
    uint8_t* path, const RouteCache* routes);

// The squares next to route[0] with a map value from 1 to 127 that are next to route[2], written
// to `out` (cleared first). The route must hold at least three squares.
void ListAlternativeFirstSteps(TSquareList& out, const uint8_t* route, const uint8_t* map);

// The white king walks from the current square (path[depth - 1]; depth 1 at the top with path[0]
// the start) over squares without white pieces that Black does not attack (king lifted) to a
// square on or next to the target, which ends the route in path. Both caches hold 64 bytes,
// kRouteUnknown where not yet known; the attack cache 0 for a safe square. The route cache holds
// 1 where a route exists, 0 where none does. Answers 1 or 0.
uint8_t SearchWhiteKingRoute(TChessboard& node, uint8_t depth, uint8_t* path, Square current, Square target,
    uint8_t* attackCache, uint8_t* routeCache);
// The black twin over squares without black pieces that White does not attack: the number of
// steps until the king stands on or next to the target, kNoRoute when none. The route cache holds
// the step counts found per square (0: no route).
uint8_t SearchBlackKingRoute(TChessboard& node, uint8_t depth, uint8_t* path, Square current, Square target,
    uint8_t* attackCache, uint8_t* routeCache);
// SearchBlackKingRoute from `from` with fresh caches: the number of steps, kNoRoute when none.
// With `route`, the first steps + 1 squares of the path (start first) are copied to it.
uint8_t FindBlackKingRoute(TChessboard& node, Square from, Square to, uint8_t* route);

// Reorders the list by the key 16 x king distance + (file distance + rank distance) to `square`,
// keeping the list order among equal keys. The count is not changed.
void SortSquareListByDistance(TSquareList& list, Square square);
