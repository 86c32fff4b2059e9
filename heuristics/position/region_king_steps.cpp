/*
 * Works out the white king's next step on its march through a marked region, together with a flag
 * of 0 or 1. ChooseKingRegionStep takes the route from the region tables or, where they have no
 * value, from a cached route search, and settles what it can by the parity of route length and
 * half-moves left. The rest goes to FindRegionKingStep, a depth-first walk tried at growing
 * depths, whose last step ChooseLastStep picks by route length. The entry's successor map is read
 * under its lock. Two separate collectors list squares and black pawns by the same kind of marks.
 */
#include "heuristics/position/region_king_steps.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/register_spin_lock.h"
#include "problems/chess_problem.h"
#include "search/probes/king_routes.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kRegionNoCross = 2;  // region mark a king route must not cross
constexpr int kMaxWalkDepth = 32;

int8_t Signed(uint8_t value) { return static_cast<int8_t>(value); }

bool IsRegion(const KingRegionEntry& entry, int file, int rank)
{
    return IsOnBoard(file, rank) && IsRegionSquareValue(entry.tables.region[MakeSquare(file, rank)]);
}

// A control state at or above `state` addressed to every thread or to this one; read through
// the control block's atomics, without its spin flag.
bool IsHaltedAt(const TChessboard& node, uint8_t state)
{
    // A node without a problem has no control block and counts as running; one without analysis
    // data asks as thread 0.
    if (node.problem == nullptr)
        return false;
    const TSearchControl& ctl = node.problem->m_ctl;
    const int16_t thread = node.analysisData ? node.analysisData->m_shThreadNumber : 0;
    return ctl.State() >= state && ctl.IsFor(thread);
}

// The square map's allowed next steps from `from`, copied under the map's read lock.
bool AllowedSteps(const KingRegionEntry& entry, Square from, TSquareList& out)
{
    // The guard ends with this function, so the recursion works on the copy and holds no lock
    // while it walks.
    TRegisterReadGuard guard(entry.routes.lock);
    const auto it = entry.routes.successors.find(from);
    // A missing entry is not an empty list: false makes the caller accept any region neighbour,
    // while an empty list would allow none.
    if (it == entry.routes.successors.end())
        return false;
    out = it->second;
    return true;
}

// The first of the squares that is a region square (coordinates off the board skip one); 255 none.
Square FirstRegionOf(const KingRegionEntry& entry, std::initializer_list<std::pair<int, int>> squares)
{
    // The order of the list decides when several squares qualify, so reordering a caller's list
    // changes the companion it gets.
    for (const auto& [f, r] : squares)
        if (IsRegion(entry, f, r))
            return MakeSquare(f, r);
    return kNoSquare;
}

// Depth 1 of the walk: the best neighbour of `from` by its distance value, judged with a companion
// square beside the step.
Square ChooseLastStep(const KingRegionEntry& entry, Square from, Square excluded)
{
    const int df0 = FileOf(from);
    const int dr0 = RankOf(from);
    // Read as signed bytes, so that 255 becomes the -1 that is skipped below.
    const int8_t* distance = reinterpret_cast<const int8_t*>(entry.tables.routeLength);
    Square best = kNoSquare;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int mf = df0 + df;
            const int mr = dr0 + dr;
            if ((df == 0 && dr == 0) || !IsRegion(entry, mf, mr) || MakeSquare(mf, mr) == excluded)
                continue;
            const Square m = MakeSquare(mf, mr);
            Square o = kNoSquare;
            // The companion touches both `from` and the step. For a step along file or rank one
            // side is tried before the other; for a diagonal step it is one of the two squares at
            // the corner. A step without a companion is dropped.
            if (df == 0) {
                o = FirstRegionOf(entry,
                    {{df0 - 1, dr0}, {df0 > 0 ? mf - 1 : -1, mr}, {df0 + 1, dr0}, {df0 < 7 ? mf + 1 : 8, mr}});
            } else if (dr == 0) {
                o = FirstRegionOf(entry,
                    {{df0, dr0 - 1}, {mf, dr0 > 0 ? mr - 1 : -1}, {df0, dr0 + 1}, {mf, dr0 < 7 ? mr + 1 : 8}});
            } else {
                o = FirstRegionOf(entry, {{df0, mr}, {mf, dr0}});
            }
            if (o == kNoSquare)
                continue;
            Square candidate = m;
            // The candidate is always a file or rank neighbour of `from`, on the other colour.
            // From e4 the step f5 has e4's colour, so e5 or f4 stands in for it; the step e5
            // stands for itself unless a companion such as d4 has a smaller distance.
            if (SquareColour(m) == SquareColour(from))
                candidate = o;
            else if (SquareColour(o) != SquareColour(from) && distance[o] < distance[m] && o != excluded)
                candidate = o;
            if (distance[candidate] == -1)
                continue;
            // Strictly smaller, so among equal distances the first in scan order stays.
            if (best == kNoSquare || distance[candidate] < distance[best])
                best = candidate;
        }
    return best;
}

// The parity answer of the march: route length to the target, a black piece on S, the half-moves left.
uint8_t MarchParity(const TChessboard& node, int distance, bool blackOnS)
{
    // A route of 3, a black man on S and 6 half-moves add up to 10 and answer 0; with 7 half-moves
    // the answer is 1.
    return static_cast<uint8_t>((distance + (blackOnS ? 1 : 0) + node.halfMovesLeft) & 1);
}

}  // namespace

uint8_t FindRegionKingStep(TChessboard& node, uint8_t depth, Square from, const KingRegionEntry& entry,
    const TSquareList64& visited, Square excluded, Square* out)
{
    // (A square off the board has no step.)
    if (from >= 64 || IsHaltedAt(node, CS_STOP))
        return kNoSquare;
    // The allowed steps.
    TSquareList allowed;
    const bool limited = AllowedSteps(entry, from, allowed);
    // The last step.
    if (depth <= 1) {
        const Square found = ChooseLastStep(entry, from, excluded);
        if (found != kNoSquare && out)
            *out = found;
        return found;
    }
    // Each level walks on with its own copy of the visited squares.
    TSquareList64 seen = visited;
    // Keeps deeper levels from stepping back here on their way. A failed branch leaves no marks,
    // since its squares went into deeper copies.
    seen.Add(from);
    const bool fromBlackPawn = IsBlackPawnCode(node.squares[from]);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int mf = FileOf(from) + df;
            const int mr = RankOf(from) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(mf, mr))
                continue;
            const Square m = MakeSquare(mf, mr);
            if ((limited && !allowed.Contains(m)) || seen.Contains(m))
                continue;
            // From a black pawn's square a diagonal step down onto a mark of -1 is accepted as
            // well, from e5 to d4 or f4, even where that mark is no region value.
            const bool pawnCapture = fromBlackPawn && dr == -1 && df != 0 && Signed(entry.tables.region[m]) == -1;
            if (!IsRegionSquareValue(entry.tables.region[m]) && !pawnCapture)
                continue;
            // Deeper levels get no `out`, because only the first step of the whole walk is wanted.
            // The square found at depth 1 is handed up unchanged, and the first branch that
            // succeeds ends the scan.
            const Square found =
                FindRegionKingStep(node, static_cast<uint8_t>(depth - 1), m, entry, seen, excluded, nullptr);
            if (found != kNoSquare) {
                if (out)
                    *out = m;
                return found;
            }
        }
    return kNoSquare;
}

uint8_t ChooseKingRegionStep(TChessboard& node, const KingRegionEntry* entry, uint8_t& pawnOnRoute, Square* step)
{
    // Analysis data is a precondition here, although IsHaltedAt can do without it.
    TThreadAnalysisData& data = *node.analysisData;
    const Square s = data.m_aucSeaSnakeSquares[1];
    const Square t = data.m_aucSeaSnakeSquares[2];
    const Square wk = node.WhiteKingSquare();
    const bool blackOnS = s < 64 && IsBlackPiece(node.squares[s]);
    // Several returns below leave this 255, so the flag alone does not tell whether there is a
    // step.
    if (step)
        *step = kNoSquare;
    // The white king on the target.
    if (blackOnS && wk == t) {
        if (step)
            *step = s;
        return 0;
    }
    // Without a region the march parity.
    const int targetDistance = t < 64 ? KingDistance(wk, t) : 0;
    if (entry == nullptr || t >= 64)
        return MarchParity(node, targetDistance, blackOnS);
    const TKingRegionTables& tables = entry->tables;
    // Black pawns advancing in the region.
    TSquareList advancing;
    const uint8_t regionCount = std::min<uint8_t>(data.m_ucRegionSquareCount, 64);
    CollectAdvancingBlackPawnsInRegion(node, regionCount, data.m_aucRegionSquares, tables.region, advancing);
    // A white pawn on any listed square counts, on the route or not. The flag is only ever raised,
    // so the caller has to clear it beforehand.
    for (int i = 0; i < regionCount; ++i)
        if (node.squares[data.m_aucRegionSquares[i] & 63] == WHITE_PAWN)
            pawnOnRoute = 1;
    // The route length.
    int distance = Signed(tables.routeLength[wk]);
    Square first = tables.firstStep[wk];
    uint8_t path[64];
    // If either table value is missing, both come from the route search. Its path begins with the
    // king's own square, so 5 squares mean 4 steps and path[1] is the first.
    if (distance < 0 || Signed(first) < 0) {
        path[0] = wk;
        const uint8_t squares = FindKingRouteCached(node, FileOf(wk), RankOf(wk), FileOf(t), RankOf(t), tables.region,
            path, &entry->routes);
        if (squares == kNoRoute)
            return MarchParity(node, targetDistance, blackOnS);
        distance = squares - 1;
        first = squares > 1 ? path[1] : kNoSquare;
        for (int i = 0; i < squares; ++i)
            if (node.squares[path[i]] == WHITE_PAWN)
                pawnOnRoute = 1;
    }
    // No first square: the march parity.
    if (first >= 64)
        return MarchParity(node, targetDistance, blackOnS);
    // The direct step when the parity fits.
    if (((distance - 1 + (blackOnS ? 1 : 0) + node.halfMovesLeft) & 1) == 0 &&
        (advancing.count == 0 || data.m_bRegionDirectStep != 0)) {
        // For a route of 4, nobody on S and 7 half-moves the sum is 3 + 0 + 7 = 10, which is even,
        // so the step is taken. Advancing pawns prevent this unless m_bRegionDirectStep is set.
        if (step)
            *step = first;
        return 0;
    }
    // The route to the target.
    path[0] = wk;
    // The tables give only a length and a first step; the tests below need the route square by
    // square.
    const uint8_t routeSquares =
        FindKingRouteCached(node, FileOf(wk), RankOf(wk), FileOf(t), RankOf(t), tables.region, path, &entry->routes);
    // This 0 comes with the step still at 255.
    if (IsHaltedAt(node, CS_REQUEST))
        return 0;
    // Only squares short of the target are tested: a distance of 4 covers path[1] to path[3]. The
    // bound by routeSquares is needed because the distance may come from the table and not from
    // this path.
    bool clear = routeSquares != kNoRoute;
    for (int i = 1; clear && i <= distance - 1 && i < routeSquares; ++i)
        clear = tables.region[path[i]] != kRegionNoCross;
    const Square routeFirst = routeSquares != kNoRoute && routeSquares > 1 ? path[1] : kNoSquare;
    // Advancing pawns near the route.
    if (advancing.count != 0) {
        bool near = false;
        for (int i = 0; i < advancing.count && !near; ++i)
            near = KingDistance(advancing.squares[i], wk) <= 1;
        // With none of these pawns beside the king, the king heads for the first one listed
        // instead of the target. The flag is 1 even when no route leads there.
        if (!near) {
            if (step) {
                uint8_t toPawn[64];
                toPawn[0] = wk;
                const Square pawn = advancing.squares[0];
                const uint8_t n = FindKingRoute(node, FileOf(wk), RankOf(wk), FileOf(pawn), RankOf(pawn), tables.region,
                    toPawn, 0, &entry->routes, kNoRoute);
                if (n != kNoRoute && n > 1)
                    *step = toPawn[1];
            }
            return 1;
        }
    }
    // A blocked route takes its first step.
    if (!clear) {
        if (step)
            *step = routeFirst;
        return 0;
    }
    // Walk the route.
    const int limit = std::min(node.halfMovesLeft / 2 + 1, kMaxWalkDepth);
    const TSquareList64 none{};
    // Depth grows from 1, so the shortest walk that succeeds decides. With 10 half-moves the limit
    // is 6 and depths 1 to 5 are tried; the cap keeps depth at 31 or less.
    for (int j = 1; j < limit; ++j) {
        Square walkFirst = kNoSquare;
        const Square e = FindRegionKingStep(node, static_cast<uint8_t>(j), wk, *entry, none, t, &walkFirst);
        if (e == kNoSquare)
            continue;
        Square chosen = walkFirst;
        // When walk and route begin differently, a second walk of the same depth starts from the
        // route's first square, with the king's square marked as visited. The route's step wins if
        // the two walks end more than one king step apart.
        if (routeSquares > 1 && walkFirst != routeFirst) {
            TSquareList64 fromKing{};
            fromKing.Add(wk);
            const Square e2 =
                FindRegionKingStep(node, static_cast<uint8_t>(j), routeFirst, *entry, fromKing, t, nullptr);
            if (e2 != kNoSquare && KingDistance(e2, e) > 1)
                chosen = routeFirst;
        }
        if (step)
            *step = chosen;
        return 1;
    }
    // No depth gave a walk, so the step stays 255.
    return 1;
}

TSquareList& ListRegionSquaresNextToBoth(TSquareList& out, const TRegionSquarePair& record, const uint8_t* marks)
{
    out.Clear();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(record.a) + df;
            const int r = RankOf(record.a) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square s = MakeSquare(f, r);
            // Marks of 128 and up are negative here and fail like 0. A distance of exactly 1
            // leaves out `b` itself: for e4 and e6 the candidates are d5, e5 and f5. With `b` off
            // the board the list stays empty.
            if (Signed(marks[s]) > 0 && record.b < 64 && KingDistance(s, record.b) == 1)
                out.Add(s);
        }
    return out;
}

bool CollectAdvancingBlackPawnsInRegion(const TChessboard& node, uint8_t count, const uint8_t* squares,
    const uint8_t* marks, TSquareList& out)
{
    // Tells of this call's finds alone, as `out` is not cleared and may already hold squares.
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const Square s = squares[i] & 63;
        // The rank test has to come before the look at s - 8, which is negative on the first rank.
        // A man of either colour in front rules the pawn out.
        if (!IsRegionSquareValue(marks[s]) || !IsBlackPawnCode(node.squares[s]) || RankOf(s) == 0 ||
            node.squares[s - 8] != 0)
            continue;
        out.Add(s);
        found = true;
    }
    return found;
}
