#include "search/probes/king_routes.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "board/attacks.h"
#include "board/king_route_tests.h"
#include "board/make_move.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/threat_position_tests.h"
#include "problems/chess_problem.h"
#include "search/probes/safe_checks.h"
#include "search/search_control.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr auto kPausePoll = std::chrono::milliseconds(100);

inline int16_t ThreadNumber(const TChessboard& node)
{
    return node.analysisData ? node.analysisData->m_shThreadNumber : 0;
}

// A stop (state 3 or more) addressed to every thread or to the node's thread is in force.
bool IsStopped(const TChessboard& node) { return node.problem && node.problem->m_ctl.IsStopFor(ThreadNumber(node)); }

// The route search must end: a stop, or a cut request whose ply lies above the node. While a
// pause addressed to this thread lasts it sleeps and looks again.
bool MustEndRouteSearch(const TChessboard& node)
{
    if (!node.problem)
        return false;
    const TSearchControl& control = node.problem->m_ctl;
    const int16_t thread = ThreadNumber(node);
    for (;;) {
        const uint8_t state = control.State();
        if (state == CS_RUN || !control.IsFor(thread))
            return false;
        if (state > CS_REQUEST)
            return true;
        if (state == CS_REQUEST)
            return node.halfMovesLeft < control.RequestLevel();
        std::this_thread::sleep_for(kPausePoll);
    }
}

// The successor list of `square`, copied out so that no lock is held while the search goes on;
// false when the square has no entry.
bool LookUpSuccessors(const RouteCache& routes, Square square, TSquareList& out)
{
    TRegisterReadGuard shared(routes.lock);
    const auto it = routes.successors.find(square);
    if (it == routes.successors.end())
        return false;
    out = it->second;
    return true;
}

// FindKingRoute's detour test: a square of the path next to a later one but the following one means
// the route could have been shorter, unless the route cache lists that square.
bool HasDetour(const uint8_t* path, int n, const RouteCache* routes)
{
    for (int i = 0; i + 2 < n; ++i)
        for (int j = i + 2; j < n; ++j)
            if (KingDistance(path[i], path[j]) == 1) {
                TSquareList unused;
                if (!routes || !LookUpSuccessors(*routes, path[i], unused))
                    return true;
            }
    return false;
}

// A black pawn guards the square from diagonally above and has not been taken on the route.
bool IsGuardedByPawnOffPath(const TChessboard& node, Square s, const uint8_t* path, int n)
{
    const int f = FileOf(s), r = RankOf(s) + 1;
    for (int pf : {f - 1, f + 1}) {
        if (!IsOnBoard(pf, r))
            continue;
        const Square pawn = MakeSquare(pf, r);
        // A pawn that may not advance still captures.
        const PieceCode c = node.squares[pawn];
        if ((c == BLACK_PAWN || c == BLACK_PAWN_FIXED) && !IsSquareListed(path, n, pawn))
            return true;
    }
    return false;
}

// The neighbours of `current` that a depth-first king route may take next: on the board, without
// a piece of the king's side, safe (attack cache; the king lifted for the test), not on the path
// and not reachable more directly from an earlier square of it. The black detour test reads and
// fills the same cache, with the king standing.
template <bool White>
void CollectRouteCandidates(TChessboard& node, uint8_t depth, const uint8_t* path, Square current, uint8_t* attackCache,
    TSquareList& candidates)
{
    candidates.Clear();
    const Square king = White ? node.WhiteKingSquare() : node.BlackKingSquare();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(current) + df, r = RankOf(current) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square c = MakeSquare(f, r);
            if (White ? IsWhitePiece(node.squares[c]) : IsBlackPiece(node.squares[c]))
                continue;
            if (attackCache[c] == kRouteUnknown) {
                ScopedEmptySquare lifted(node, king);
                attackCache[c] =
                    (White ? IsSquareAttackedByBlack(node, f, r) : IsSquareAttackedByWhiteScan(node, f, r)) ? 1 : 0;
            }
            if (attackCache[c] != 0 || IsSquareListed(path, depth, c) ||
                CanKingReachFromSquares<White>(node, path, static_cast<uint8_t>(depth - 1), c,
                    White ? nullptr : attackCache))
                continue;
            candidates.Add(c);
        }
}

// The depth-first king route. White answers 1 or 0 and caches 1 or 0 per square; Black answers
// and caches the number of steps (kNoRoute none; a cached 0 means no route).
template <bool White>
uint8_t SearchKingRoute(TChessboard& node, uint8_t depth, uint8_t* path, Square current, Square target,
    uint8_t* attackCache, uint8_t* routeCache)
{
    constexpr uint8_t kNone = White ? 0 : kNoRoute;
    if (IsStopped(node))
        return kNone;
    TSquareList candidates;
    CollectRouteCandidates<White>(node, depth, path, current, attackCache, candidates);
    SortSquareListByDistance(candidates, target);
    for (int i = 0; i < candidates.count; ++i) {
        const Square c = candidates.squares[i];
        path[depth] = c;
        if (KingDistance(c, target) <= 1) {
            if (c != target)
                path[depth + 1] = target;
            return 1;
        }
        const uint8_t known = routeCache[c];
        if (known == kRouteUnknown) {
            const uint8_t found =
                SearchKingRoute<White>(node, static_cast<uint8_t>(depth + 1), path, c, target, attackCache, routeCache);
            if (White ? found != 0 : found < 128) {
                routeCache[c] = found;
                return White ? 1 : static_cast<uint8_t>(found + 1);
            }
            routeCache[c] = 0;
        } else if (known != 0 && known < 128) {
            return White ? 1 : static_cast<uint8_t>(known + 1);
        }
    }
    return kNone;
}

// FindKingRouteCached's second route: with the white king on the start square, the first alternative
// first step that is a legal king move after which Black has no checking move becomes the second
// square of the route. The king goes back where it stood.
void ReconsiderFirstStep(TChessboard& node, uint8_t* path, const uint8_t* map)
{
    const Square start = path[0], king = node.WhiteKingSquare();
    if (!node.analysisData || (node.squares[start] != 0 && start != king))
        return;
    // Black to move passes first, which he cannot do in check.
    if (!node.IsWhiteToMove() && IsCheckCode(node.blackKingCheck))
        return;
    TSquareList steps;
    ListAlternativeFirstSteps(steps, path, map);
    if (steps.count < 2)
        return;
    const uint8_t kingFile = node.whiteKingFile, kingRank = node.whiteKingRank;
    node.squares[king] = 0;
    node.squares[start] = WHITE_KING;
    node.whiteKingFile = FileOf(start);
    node.whiteKingRank = RankOf(start);
    TChessboard& mover = node.IsWhiteToMove() ? node : MakePassChild(node);
    for (int i = 0; i < steps.count; ++i) {
        TMove move = MakeMove(start, steps.squares[i]);
        TChessboard& child = NextNodeSlot(mover);
        if (MakeWhiteMove(child, move) != kMoveRefused && !BlackHasCheckingMoveFast(child)) {
            path[1] = steps.squares[i];
            break;
        }
    }
    node.squares[start] = 0;
    node.squares[king] = WHITE_KING;
    node.whiteKingFile = kingFile;
    node.whiteKingRank = kingRank;
}

}  // namespace

uint8_t FindKingRoute(const TChessboard& node, int fromFile, int fromRank, int toFile, int toRank, const uint8_t* map,
    uint8_t* path, uint8_t depth, const RouteCache* routes, uint8_t bestLength)
{
    // The start goes on the path.
    const Square from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    path[depth] = from;
    const int n = depth + 1;

    // No more squares than the moves left allow, more inside a quicker-mate probe. The target
    // square counts too: a route of halfMovesLeft / 2 + 2 squares would need a move too many.
    const int limit = node.halfMovesLeft / 2 + 1;
    if (n > limit) {
        const TThreadAnalysisData* data = node.analysisData;
        if (!data || data->m_ucQuickerMateNesting == 0 || n > limit + data->m_ashQuickerMateBounds[0])
            return kNoRoute;
    }
    // Standing on the target ends the route.
    if (from == to)
        return static_cast<uint8_t>(n);

    // Detour cut.
    if (n >= 12 && HasDetour(path, n, routes))
        return kNoRoute;

    // The successors allowed from here.
    TSquareList successors;
    const bool restricted = routes && LookUpSuccessors(*routes, from, successors);

    // Stop and pause.
    if (MustEndRouteSearch(node))
        return kNoRoute;

    // Neighbours toward the target first; a zero sign counts as +1.
    const int sf = toFile < fromFile ? -1 : 1, sr = toRank < fromRank ? -1 : 1;
    const int fileOffsets[3] = {sf, 0, -sf}, rankOffsets[3] = {sr, 0, -sr};
    const bool fileOuter = toFile != fromFile;

    // Branch and bound.
    uint8_t best = bestLength;
    uint8_t bestPath[64];
    bool improved = false;
    for (int outer = 0; outer < 3; ++outer)
        for (int inner = 0; inner < 3; ++inner) {
            const int df = fileOuter ? fileOffsets[outer] : fileOffsets[inner];
            const int dr = fileOuter ? rankOffsets[inner] : rankOffsets[outer];
            const int f = fromFile + df, r = fromRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square c = MakeSquare(f, r);
            if (best != kNoRoute && n + KingDistance(c, to) > best)
                continue;
            if ((restricted && !successors.Contains(c)) || map[c] == kRouteClosed ||
                (map[c] == kRouteAfterPawns && IsGuardedByPawnOffPath(node, c, path, n)) || IsSquareListed(path, n, c))
                continue;
            const uint8_t length =
                FindKingRoute(node, f, r, toFile, toRank, map, path, static_cast<uint8_t>(n), routes, best);
            if (length < 128 && length < best) {
                best = length;
                std::memcpy(bestPath, path, length);
                improved = true;
            }
        }

    // The best route found goes back into the path.
    if (improved)
        std::memcpy(path, bestPath, best);
    return best;
}

uint8_t FindKingRouteCached(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank, const uint8_t* map,
    uint8_t* path, const RouteCache* routes)
{
    // The search from the start: the first step is the plain search's first level.
    const uint8_t best = FindKingRoute(node, fromFile, fromRank, toFile, toRank, map, path, 0, routes, kNoRoute);
    if (best >= 128)
        return kNoRoute;
    // A longer route may take another first step.
    if (best > 2)
        ReconsiderFirstStep(node, path, map);
    // The route's length.
    return best;
}

void ListAlternativeFirstSteps(TSquareList& out, const uint8_t* route, const uint8_t* map)
{
    out.Clear();
    const Square start = route[0], third = route[2];
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(start) + df, r = RankOf(start) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square s = MakeSquare(f, r);
            if (map[s] >= 1 && map[s] <= 127 && KingDistance(s, third) == 1)
                out.Add(s);
        }
}

uint8_t SearchWhiteKingRoute(TChessboard& node, uint8_t depth, uint8_t* path, Square current, Square target,
    uint8_t* attackCache, uint8_t* routeCache)
{
    return SearchKingRoute<true>(node, depth, path, current, target, attackCache, routeCache);
}

uint8_t SearchBlackKingRoute(TChessboard& node, uint8_t depth, uint8_t* path, Square current, Square target,
    uint8_t* attackCache, uint8_t* routeCache)
{
    return SearchKingRoute<false>(node, depth, path, current, target, attackCache, routeCache);
}

uint8_t FindBlackKingRoute(TChessboard& node, Square from, Square to, uint8_t* route)
{
    uint8_t path[64], attackCache[64], routeCache[64];
    std::memset(attackCache, kRouteUnknown, sizeof attackCache);
    std::memset(routeCache, kRouteUnknown, sizeof routeCache);
    path[0] = from;
    const uint8_t steps = SearchBlackKingRoute(node, 1, path, from, to, attackCache, routeCache);
    if (steps >= 128)
        return kNoRoute;
    if (route)
        std::memcpy(route, path, steps + 1u);
    return steps;
}

void SortSquareListByDistance(TSquareList& list, Square square)
{
    auto key = [square](uint8_t e) {
        const int df = std::abs(FileOf(e) - FileOf(square)), dr = std::abs(RankOf(e) - RankOf(square));
        return 16 * std::max(df, dr) + df + dr;
    };
    // Insertion sort: stable, and the lists are short.
    for (int i = 1; i < list.count; ++i) {
        const uint8_t e = list.squares[i];
        const int k = key(e);
        int j = i;
        for (; j > 0 && key(list.squares[j - 1]) > k; --j)
            list.squares[j] = list.squares[j - 1];
        list.squares[j] = e;
    }
}
