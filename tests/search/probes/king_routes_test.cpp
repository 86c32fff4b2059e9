#include "search/probes/king_routes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "search/search_control.h"
#include "support/board_compare.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

using Texts = std::vector<std::string>;

// Boards without analysis data with twenty half-moves left: no route is cut by the moves left.
const PositionOptions kTwentyHalfMoves{.halfMoves = 20};

Texts PathTexts(const uint8_t* path, int n)
{
    Texts out;
    for (int i = 0; i < n; ++i)
        out.push_back(SquareName(path[i]));
    return out;
}

struct OpenMap {
    uint8_t squares[64];
    OpenMap() { std::memset(squares, 1, sizeof squares); }
    // Only the listed squares open.
    explicit OpenMap(std::initializer_list<const char*> open)
    {
        std::memset(squares, kRouteClosed, sizeof squares);
        for (const char* s : open)
            squares[Sq(s)] = 1;
    }
};

uint8_t Route(const TChessboard& b, const char* from, const char* to, const uint8_t* map, uint8_t* path,
    const RouteCache* routes = nullptr)
{
    const Square f = Sq(from), t = Sq(to);
    return FindKingRoute(b, FileOf(f), RankOf(f), FileOf(t), RankOf(t), map, path, 0, routes, kNoRoute);
}

// Shortest king distance over the open squares (the start need not be open), or -1.
int BreadthFirst(const uint8_t* map, Square from, Square to)
{
    int dist[64];
    std::fill(std::begin(dist), std::end(dist), -1);
    std::deque<Square> queue{from};
    dist[from] = 0;
    while (!queue.empty()) {
        const Square s = queue.front();
        queue.pop_front();
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = FileOf(s) + df, r = RankOf(s) + dr;
                if (!IsOnBoard(f, r))
                    continue;
                const Square n = MakeSquare(f, r);
                if (dist[n] < 0 && map[n] != kRouteClosed) {
                    dist[n] = dist[s] + 1;
                    queue.push_back(n);
                }
            }
    }
    return dist[to];
}

}  // namespace

TEST(SortSquareListByDistance, KeysAndStableOrder)
{
    TSquareList list;
    for (const char* s : {"f6", "f4", "e5", "d5", "c3", "b4"})
        list.Add(Sq(s));
    SortSquareListByDistance(list, Sq("d4"));
    // d5 17, e5 18, c3 18, f4 34, b4 34, f6 36.
    EXPECT_EQ(PathTexts(list.squares, list.count), (Texts{"d5", "e5", "c3", "f4", "b4", "f6"}));
    EXPECT_EQ(list.count, 6);
}

TEST(FindKingRoute, StandingOnTheTarget)
{
    const TChessboard b = BoardOf({"Ka1", "kh8"}, kTwentyHalfMoves);
    const OpenMap map;
    uint8_t path[64];
    EXPECT_EQ(Route(b, "c3", "c3", map.squares, path), 1);
    EXPECT_EQ(path[0], Sq("c3"));
    EXPECT_EQ(FindKingRoute(b, 2, 2, 2, 2, map.squares, path, 3, nullptr, kNoRoute), 4);
    EXPECT_EQ(path[3], Sq("c3"));
}

TEST(FindKingRoute, TiesKeepTheFirstDirection)
{
    const TChessboard b = BoardOf({"Ka1", "kh8"}, kTwentyHalfMoves);
    const OpenMap map;
    uint8_t path[64];
    // On the target's file the rank step is the outer loop: e5 comes before d5.
    ASSERT_EQ(Route(b, "d4", "d6", map.squares, path), 3);
    EXPECT_EQ(PathTexts(path, 3), (Texts{"d4", "e5", "d6"}));
    ASSERT_EQ(Route(b, "d4", "f4", map.squares, path), 3);
    EXPECT_EQ(PathTexts(path, 3), (Texts{"d4", "e5", "f4"}));
    ASSERT_EQ(Route(b, "d4", "b2", map.squares, path), 3);
    EXPECT_EQ(PathTexts(path, 3), (Texts{"d4", "c3", "b2"}));
}

TEST(FindKingRoute, LengthLimitFromTheMovesLeft)
{
    TestPosition p({"Ka1", "kh8"}, {.derive = Derive::None, .keepOfficers = false});
    TChessboard* node = p.root.get();
    const OpenMap map;
    uint8_t path[64];
    // a1 to h1 takes 8 squares; 13 half-moves left allow 7, 14 allow 8.
    node->halfMovesLeft = 13;
    EXPECT_EQ(Route(*node, "a2", "h2", map.squares, path), kNoRoute);
    node->halfMovesLeft = 14;
    EXPECT_EQ(Route(*node, "a2", "h2", map.squares, path), 8);
    // Inside a quicker-mate probe the additional moves widen the limit.
    node->halfMovesLeft = 13;
    node->analysisData->m_ashQuickerMateBounds[0] = 1;
    EXPECT_EQ(Route(*node, "a2", "h2", map.squares, path), kNoRoute);
    node->analysisData->m_ucQuickerMateNesting = 1;
    EXPECT_EQ(Route(*node, "a2", "h2", map.squares, path), 8);
}

TEST(FindKingRoute, SquareGuardedByPawnsOnlyAfterTakingThem)
{
    const TChessboard b = BoardOf({"Ka1", "kh1", "pe6"}, kTwentyHalfMoves);
    uint8_t path[64];
    // d5 may be entered only once the pawn on e6 stands on the route.
    OpenMap viaPawn({"e6", "d4", "d3"});
    viaPawn.squares[Sq("d5")] = kRouteAfterPawns;
    ASSERT_EQ(Route(b, "d7", "d3", viaPawn.squares, path), 5);
    EXPECT_EQ(PathTexts(path, 5), (Texts{"d7", "e6", "d5", "d4", "d3"}));
    OpenMap past({"d6", "d4", "d3"});
    past.squares[Sq("d5")] = kRouteAfterPawns;
    EXPECT_EQ(Route(b, "d7", "d3", past.squares, path), kNoRoute);
    // A pawn that may not advance still guards.
    TChessboard fixed = b;
    fixed.squares[Sq("e6")] = BLACK_PAWN_FIXED;
    EXPECT_EQ(Route(fixed, "d7", "d3", past.squares, path), kNoRoute);
    OpenMap unguarded({"d6", "d4", "d3"});
    unguarded.squares[Sq("d5")] = kRouteAfterPawns;
    const TChessboard noPawn = BoardOf({"Ka1", "kh1"}, kTwentyHalfMoves);
    EXPECT_EQ(Route(noPawn, "d7", "d3", unguarded.squares, path), 5);
}

TEST(FindKingRoute, RouteCacheRestrictsTheFirstStep)
{
    const TChessboard b = BoardOf({"Ka1", "kh8"}, kTwentyHalfMoves);
    const OpenMap map;
    RouteCache routes;
    routes.successors[Sq("d4")].Add(Sq("d3"));
    uint8_t path[64];
    ASSERT_EQ(Route(b, "d4", "d6", map.squares, path, &routes), 5);
    EXPECT_EQ(path[1], Sq("d3"));
    // Squares without an entry are free.
    ASSERT_EQ(Route(b, "d3", "d5", map.squares, path, &routes), 3);
}

TEST(FindKingRoute, LooksTheRouteCacheUpUnderItsSharedLock)
{
    const TChessboard b = BoardOf({"Ka1", "kh8"}, kTwentyHalfMoves);
    const OpenMap map;
    RouteCache routes;
    routes.successors[Sq("d4")].Add(Sq("d3"));
    // A writer holds the cache: the search waits for it.
    routes.lock.LockWrite();
    std::atomic<int> length{-1};
    auto reader = platform::StartOwnThread([&] {
        uint8_t path[64];
        length = Route(b, "d4", "d6", map.squares, path, &routes);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(length.load(), -1);
    routes.lock.UnlockWrite();
    reader->Join();
    EXPECT_EQ(length.load(), 5);
    // Other readers do not hold it up, and no hold is left behind.
    routes.lock.LockRead();
    uint8_t path[64];
    EXPECT_EQ(Route(b, "d4", "d6", map.squares, path, &routes), 5);
    routes.lock.UnlockRead();
    routes.lock.LockWrite();
    routes.lock.UnlockWrite();
}

// The route found is a shortest one over the map within the length limit, on random maps.
TEST(FindKingRoute, MatchesBreadthFirstSearch)
{
    std::mt19937 rng(2123);
    TChessboard b = BoardOf({"Ka1", "kh8"}, kTwentyHalfMoves);
    int routes = 0;
    for (int i = 0; i < 1500; ++i) {
        uint8_t map[64];
        for (uint8_t& m : map)
            m = rng() % 10 < 7 ? 1 : kRouteClosed;
        const Square from = static_cast<Square>(rng() % 64), to = static_cast<Square>(rng() % 64);
        b.halfMovesLeft = static_cast<uint16_t>(rng() % 15);
        const int limit = b.halfMovesLeft / 2 + 1;
        const int d = from == to ? 0 : BreadthFirst(map, from, to);
        const int expected = d >= 0 && d + 1 <= limit ? d + 1 : kNoRoute;
        uint8_t path[64];
        const uint8_t length =
            FindKingRoute(b, FileOf(from), RankOf(from), FileOf(to), RankOf(to), map, path, 0, nullptr, kNoRoute);
        ASSERT_EQ(length, expected) << "case " << i;
        if (length == kNoRoute)
            continue;
        ++routes;
        ASSERT_EQ(path[0], from);
        ASSERT_EQ(path[length - 1], to);
        for (int k = 1; k < length; ++k) {
            ASSERT_NE(map[path[k]], kRouteClosed);
            ASSERT_LE(std::max(std::abs(FileOf(path[k]) - FileOf(path[k - 1])),
                          std::abs(RankOf(path[k]) - RankOf(path[k - 1]))),
                1);
        }
    }
    EXPECT_GT(routes, 400);
}

TEST(SearchWhiteKingRoute, AvoidsSquaresAttackedThroughTheKing)
{
    // The rook on a1 covers f1 and g1 once the king has left e1.
    TChessboard b = BoardOf({"Ke1", "kh8", "ra1"}, kTwentyHalfMoves);
    const TChessboard before = b;
    uint8_t path[64], attack[64], cache[64];
    std::memset(attack, kRouteUnknown, sizeof attack);
    std::memset(cache, kRouteUnknown, sizeof cache);
    path[0] = Sq("e1");
    ASSERT_EQ(SearchWhiteKingRoute(b, 1, path, Sq("e1"), Sq("h1"), attack, cache), 1);
    EXPECT_EQ(PathTexts(path, 4), (Texts{"e1", "f2", "g2", "h1"}));
    EXPECT_EQ(attack[Sq("f1")], 1);
    EXPECT_EQ(attack[Sq("g1")], 1);
    EXPECT_EQ(attack[Sq("f2")], 0);
    EXPECT_TRUE(SameBoardFields(b, before));
}

TEST(SearchWhiteKingRoute, NoRouteOutOfACage)
{
    TChessboard b = BoardOf({"Ka1", "kh8", "rb8", "rh2"}, kTwentyHalfMoves);
    uint8_t path[64], attack[64], cache[64];
    std::memset(attack, kRouteUnknown, sizeof attack);
    std::memset(cache, kRouteUnknown, sizeof cache);
    path[0] = Sq("a1");
    EXPECT_EQ(SearchWhiteKingRoute(b, 1, path, Sq("a1"), Sq("h8"), attack, cache), 0);
}

TEST(FindBlackKingRoute, StepsUntilNextToTheTarget)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char *from, *to;
        uint8_t steps;
        Texts route;
    };
    const Case cases[] = {
        // Already next to the target: still one step, to the first neighbour next to it.
        {"AlreadyNext", {"Kh1", "kd4", "pd5"}, "d4", "d5", 1, {"d4", "c5"}},
        {"AlongTheFile", {"Kh1", "ka1", "pa8"}, "a1", "a8", 6, {"a1", "a2", "a3", "a4", "a5", "a6", "a7"}},
        // The rooks cover every square around the king.
        {"Walled", {"Kh1", "ka1", "pa8", "Ra3", "Rb3"}, "a1", "a8", kNoRoute, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, kTwentyHalfMoves);
        const TChessboard before = b;
        uint8_t route[64];
        const uint8_t steps = FindBlackKingRoute(b, Sq(c.from), Sq(c.to), route);
        EXPECT_EQ(steps, c.steps);
        if (steps != kNoRoute) {
            EXPECT_EQ(PathTexts(route, steps + 1), c.route);
        }
        EXPECT_EQ(FindBlackKingRoute(b, Sq(c.from), Sq(c.to), nullptr), c.steps);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

TEST(SearchWhiteKingRoute, StartedNextToTheTargetEndsAtOnce)
{
    TChessboard b = BoardOf({"Ka1", "kh8"}, kTwentyHalfMoves);
    uint8_t path[64], attack[64], memory[64];
    std::memset(attack, kRouteUnknown, sizeof attack);
    std::memset(memory, kRouteUnknown, sizeof memory);
    path[0] = Sq("c3");
    EXPECT_EQ(SearchWhiteKingRoute(b, 1, path, Sq("c3"), Sq("d4"), attack, memory), 1);
    // The nearest candidate is the target itself; nothing is searched from it.
    EXPECT_EQ(path[1], Sq("d4"));
    EXPECT_EQ(memory[Sq("d4")], kRouteUnknown);
}

// The black detour test reads the attack cache for the common neighbours of a square two king
// steps from an earlier path square, and fills its unknown entries with the king standing.
TEST(SearchBlackKingRoute, DetourTestUsesTheAttackCache)
{
    TChessboard b = BoardOf({"Ka1", "kh8"}, kTwentyHalfMoves);
    // The route so far c3, d3 and now e4: d5 lies two steps from c3, with c4 and d4 between.
    const auto search = [&](bool marked, uint8_t* attack, uint8_t* path) {
        uint8_t memory[64];
        std::memset(attack, kRouteUnknown, 64);
        std::memset(memory, kRouteUnknown, sizeof memory);
        if (marked)
            attack[Sq("c4")] = attack[Sq("d4")] = 1;
        path[0] = Sq("c3");
        path[1] = Sq("d3");
        path[2] = Sq("e4");
        return SearchBlackKingRoute(b, 3, path, Sq("e4"), Sq("c6"), attack, memory);
    };
    uint8_t attack[64], path[64];
    // Both neighbours marked attacked: d5 is no shortcut and lands next to c6 at once.
    EXPECT_EQ(search(true, attack, path), 1);
    EXPECT_EQ(path[3], Sq("d5"));
    // Unknown: c4 is free, so d5 is left out and the route goes round; the entry is filled.
    EXPECT_GT(search(false, attack, path), 1);
    EXPECT_NE(path[3], Sq("d5"));
    EXPECT_EQ(attack[Sq("c4")], 0);
}

namespace {

// A board of a thread that has a problem with a search control, for the stop and pause rules.
struct ControlledBoard {
    TestPosition position{{"Ka1", "kh8", "pa8"},
        {.keepOfficers = false,
            .halfMoves = 20,
            .problem = true,
            .registerHashSize = 0,
            .originalPlies = kPliesOfNewProblem}};
    TChessProblem& problem = position.Problem();
    TChessboard* board = position.root.get();
    static constexpr int16_t kThread = 5;

    ControlledBoard() { board->analysisData->m_shThreadNumber = kThread; }
    uint8_t KingRoute()
    {
        const OpenMap map;
        uint8_t path[64];
        return FindKingRoute(*board, 0, 0, 7, 0, map.squares, path, 0, nullptr, kNoRoute);
    }
    uint8_t CachedRoute(const RouteCache* routes = nullptr)
    {
        const OpenMap map;
        uint8_t path[64];
        return FindKingRouteCached(*board, 0, 0, 7, 0, map.squares, path, routes);
    }
    uint8_t BlackRoute() { return FindBlackKingRoute(*board, Sq("h8"), Sq("h1"), nullptr); }
    uint8_t WhiteRoute()
    {
        uint8_t path[64], attack[64], cache[64];
        std::memset(attack, kRouteUnknown, sizeof attack);
        std::memset(cache, kRouteUnknown, sizeof cache);
        path[0] = Sq("a1");
        return SearchWhiteKingRoute(*board, 1, path, Sq("a1"), Sq("a6"), attack, cache);
    }
};

}  // namespace

TEST(KingRoutes, StopAddressedToAllOrThisThreadEndsTheSearch)
{
    struct Case {
        const char* name;
        int16_t thread;
        bool stops;
    };
    const Case cases[] = {{"AllThreads", kAllThreads, true}, {"ThisThread", ControlledBoard::kThread, true},
        {"AnotherThread", 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlledBoard b;
        ASSERT_EQ(b.KingRoute(), 8);
        ASSERT_EQ(b.BlackRoute(), 6);
        ASSERT_EQ(b.WhiteRoute(), 1);
        ASSERT_TRUE(b.problem.m_ctl.RaiseState(CS_STOP, c.thread));
        EXPECT_EQ(b.KingRoute(), c.stops ? kNoRoute : 8);
        EXPECT_EQ(b.BlackRoute(), c.stops ? kNoRoute : 6);
        EXPECT_EQ(b.WhiteRoute(), c.stops ? 0 : 1);
    }
}

TEST(FindKingRoute, CutRequestBelowItsPly)
{
    ControlledBoard b;
    // A request at ply 21 concerns nodes with fewer half-moves left than 21: this one (20) stops.
    b.problem.m_ctl.SendRequest(21, ControlledBoard::kThread, RQ_SKIP);
    EXPECT_EQ(b.KingRoute(), kNoRoute);
    b.problem.m_ctl.ResetForRun();
    b.problem.m_ctl.SendRequest(20, ControlledBoard::kThread, RQ_SKIP);
    EXPECT_EQ(b.KingRoute(), 8);
    b.problem.m_ctl.ResetForRun();
    b.problem.m_ctl.SendRequest(21, 6, RQ_SKIP);
    EXPECT_EQ(b.KingRoute(), 8);
    // The depth-first searches react to stops only.
    b.problem.m_ctl.ResetForRun();
    b.problem.m_ctl.SendRequest(21, kAllThreads, RQ_SKIP);
    EXPECT_EQ(b.BlackRoute(), 6);
    EXPECT_EQ(b.WhiteRoute(), 1);
}

TEST(FindKingRoute, WaitsWhilePausedAndGoesOnWhenResumed)
{
    ControlledBoard b;
    ASSERT_TRUE(b.problem.m_ctl.SetState(CS_PAUSE, ControlledBoard::kThread));
    std::atomic<bool> done{false};
    std::atomic<int> result{-1};
    const uint64_t start = platform::SteadyNanoseconds();
    auto worker = platform::StartOwnThread([&] {
        result = b.KingRoute();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(done.load());
    ASSERT_TRUE(b.problem.m_ctl.SetState(CS_RUN, kAllThreads));
    worker->Join();
    EXPECT_EQ(result.load(), 8);
    EXPECT_GE(platform::SteadyNanoseconds() - start, uint64_t{250'000'000});

    // A stop during the pause ends it with no route.
    ASSERT_TRUE(b.problem.m_ctl.SetState(CS_PAUSE, kAllThreads));
    auto stopped = platform::StartOwnThread([&] { result = b.KingRoute(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    b.problem.m_ctl.StopAll();
    stopped->Join();
    EXPECT_EQ(result.load(), kNoRoute);
}

namespace {

uint8_t CachedRoute(TChessboard& b, const char* from, const char* to, const uint8_t* map, uint8_t* path,
    const RouteCache* routes = nullptr)
{
    const Square f = Sq(from), t = Sq(to);
    return FindKingRouteCached(b, FileOf(f), RankOf(f), FileOf(t), RankOf(t), map, path, routes);
}

}  // namespace

TEST(FindKingRouteCached, StartOnTheTarget)
{
    TestPosition p({"Ka1", "kh8"}, {.halfMoves = 21});
    const OpenMap map;
    uint8_t path[64] = {};
    EXPECT_EQ(CachedRoute(*p.root, "d4", "d4", map.squares, path), 1);
    EXPECT_EQ(path[0], Sq("d4"));
}

TEST(FindKingRouteCached, StopForAllThreadsAnswersNoRouteAtOnce)
{
    ControlledBoard b;
    ASSERT_EQ(b.CachedRoute(), 8);
    b.problem.m_ctl.StopAll();
    EXPECT_EQ(b.CachedRoute(), kNoRoute);
}

TEST(FindKingRouteCached, PauseForAnotherThreadDoesNotHoldTheSearch)
{
    ControlledBoard b;
    ASSERT_TRUE(b.problem.m_ctl.SetState(CS_PAUSE, 6));
    uint8_t route = 0;
    const auto search = platform::StartOwnThread([&] { route = b.CachedRoute(); });
    const bool finished = platform::WaitForThread(*search, 2000);
    // Let a wrongly held search end before the verdict.
    b.problem.m_ctl.SetState(CS_RUN, kAllThreads);
    EXPECT_TRUE(finished);
    search->Join();
    EXPECT_EQ(route, 8);

    // A pause for this thread holds it until the resume.
    ASSERT_TRUE(b.problem.m_ctl.SetState(CS_PAUSE, ControlledBoard::kThread));
    uint8_t heldRoute = 0;
    const auto held = platform::StartOwnThread([&] { heldRoute = b.CachedRoute(); });
    EXPECT_FALSE(platform::WaitForThread(*held, 250));
    ASSERT_TRUE(b.problem.m_ctl.SetState(CS_RUN, kAllThreads));
    held->Join();
    EXPECT_EQ(heldRoute, 8);
}

TEST(FindKingRouteCached, CacheEntryOfTheStartRestrictsTheFirstStep)
{
    TestPosition p({"Ka1", "kh8"}, {.halfMoves = 21});
    const OpenMap map;
    uint8_t path[64];
    RouteCache routes;
    routes.successors[Sq("d4")];  // an entry that lists no square
    EXPECT_EQ(CachedRoute(*p.root, "d4", "d6", map.squares, path, &routes), kNoRoute);
    routes.successors[Sq("d4")].Add(Sq("c4"));
    ASSERT_EQ(CachedRoute(*p.root, "d4", "d6", map.squares, path, &routes), 4);
    EXPECT_EQ(path[1], Sq("c4"));
}

TEST(FindKingRouteCached, PawnGuardedSquareOfValue255)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        uint8_t length;
    };
    // d5 has the map value 255; the black pawn on c6 guards it from its upper left.
    const Case cases[] = {
        {"NotEntered", "Ka1 kh8 pc6", "d4", "d6", kNoRoute},
        {"EnteredWithoutThePawn", "Ka1 kh8", "d4", "d6", 3},
        {"PawnOnTheStartSquare", "Ka1 kh8 pc6", "c6", "e4", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 21});
        OpenMap map({"d6", "e4"});
        map.squares[Sq("d5")] = kRouteAfterPawns;
        uint8_t path[64];
        EXPECT_EQ(CachedRoute(*p.root, c.from, c.to, map.squares, path), c.length);
    }
}

TEST(FindKingRouteCached, DirectionOrderPicksTheFirstShortestFirstStep)
{
    // Files differ: file step toward the target outer, rank step inner; equal files: the rank
    // step outer and the file step +1, 0, -1 inner.
    TestPosition p({"Kh1", "kh8"}, {.halfMoves = 21});
    // Values of 128 and more allow a square but offer no alternative first step.
    OpenMap map;
    std::memset(map.squares, 200, sizeof map.squares);
    uint8_t path[64];
    ASSERT_EQ(CachedRoute(*p.root, "d4", "f4", map.squares, path), 3);
    EXPECT_EQ(path[1], Sq("e5"));
    ASSERT_EQ(CachedRoute(*p.root, "d4", "d2", map.squares, path), 3);
    EXPECT_EQ(path[1], Sq("e3"));
}

TEST(FindKingRouteCached, ReconsidersTheFirstStep)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* second;
    };
    // The search takes b2 first; a2 is the first alternative tried.
    const Case cases[] = {
        {"QuietAlternativeTaken", "Ka1 kh8", "a2"},
        {"AlternativeAllowingACheckSkipped", "Ka1 kh8 nd5", "b2"},
        {"IllegalAlternativeSkipped", "Ka1 kh8 be6", "b2"},
        // The king is put on the start square for the trials and goes back afterwards.
        {"KingBroughtToTheStart", "Kh1 kh8", "a2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 21});
        const TChessboard before = *p.root;
        const OpenMap map;
        uint8_t path[64];
        ASSERT_EQ(CachedRoute(*p.root, "a1", "a3", map.squares, path), 3);
        EXPECT_EQ(SquareName(path[1]), c.second);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
    // Map values of 128 and more do not make a square an alternative.
    TestPosition p({"Ka1", "kh8"}, {.halfMoves = 21});
    OpenMap map;
    map.squares[Sq("a2")] = 200;
    uint8_t path[64];
    ASSERT_EQ(CachedRoute(*p.root, "a1", "a3", map.squares, path), 3);
    EXPECT_EQ(path[1], Sq("b2"));
}

TEST(ListAlternativeFirstSteps, NextToStartAndThirdSquareWithSmallMapValues)
{
    OpenMap map;
    map.squares[Sq("c3")] = 0;
    map.squares[Sq("c5")] = 130;
    const uint8_t route[3] = {Sq("d4"), Sq("d5"), Sq("d6")};
    TSquareList out{};
    out.Add(Sq("h8"));
    ListAlternativeFirstSteps(out, route, map.squares);
    std::vector<std::string> names;
    for (int i = 0; i < out.count; ++i)
        names.push_back(SquareName(out.squares[i]));
    EXPECT_EQ(names, (std::vector<std::string>{"d5", "e5"}));
}

// Readers of one route cache run while a writer replaces its entries; under ThreadSanitizer this
// shows that every read is made under the shared lock and none is held across the search.
TEST(FindKingRouteCached, ReadersShareTheCacheWithAWriter)
{
    RouteCache routes;
    routes.successors[Sq("d4")].Add(Sq("d5"));
    std::atomic<bool> stop{false};
    auto writer = platform::StartOwnThread([&] {
        for (int i = 0; !stop.load(); ++i) {
            TRegisterWriteGuard exclusive(routes.lock);
            TSquareList& entry = routes.successors[Sq("d4")];
            entry.Clear();
            entry.Add(i % 2 ? Sq("d5") : Sq("c5"));
        }
    });
    std::vector<std::unique_ptr<TestPosition>> positions;
    for (int t = 0; t < 3; ++t)
        positions.push_back(
            std::make_unique<TestPosition>(PositionText{"Ka1", "kh8"}, PositionOptions{.halfMoves = 21}));
    std::vector<std::unique_ptr<platform::Thread>> readers;
    std::atomic<int> bad{0};
    for (int t = 0; t < 3; ++t)
        readers.push_back(platform::StartOwnThread([&, t] {
            const OpenMap map;
            for (int i = 0; i < 50; ++i) {
                uint8_t path[64];
                if (CachedRoute(*positions[t]->root, "d4", "d6", map.squares, path, &routes) != 3)
                    ++bad;
            }
        }));
    for (const auto& r : readers)
        r->Join();
    stop = true;
    writer->Join();
    EXPECT_EQ(bad.load(), 0);
}
