#include "heuristics/ordering/region_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "support/test_position.h"

namespace {

// The step finder of the tests: records the depths asked, moves the fake clock by the time a
// depth is to take, and finds a step at one depth when asked to.
struct StepFinderScript {
    std::vector<int> depths;
    platform::FakeClock* clock = nullptr;
    int slowDepth = 0;
    uint64_t slowMs = 0;
    int foundAt = 0;
};
StepFinderScript g_script;

uint8_t ScriptedFinder(TChessboard&, uint8_t depth, Square from, const KingRegionEntry&, const TSquareList64& visited,
    Square excluded, Square*)
{
    EXPECT_EQ(from, excluded);
    EXPECT_EQ(visited.count, 0);
    g_script.depths.push_back(depth);
    if (depth == g_script.slowDepth)
        g_script.clock->Advance(g_script.slowMs);
    return depth == g_script.foundAt ? Sq("e4") : kNoSquare;
}

std::vector<int> Depths(int from, int to)
{
    std::vector<int> d;
    for (int i = from; i <= to; ++i)
        d.push_back(i);
    return d;
}

TSeaSnakeRecord Record(Square s1, Square s2, Square s3, Square step = Sq("h8"))
{
    return TSeaSnakeRecord{{s1, s2, s3, step}, BLACK_BISHOP};
}

}  // namespace

TEST(SearchRegionKingStep, DepthsAndTheSlowDepthCut)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        int slowDepth;
        uint64_t slowMs;
        int foundAt;
        std::vector<int> depths;
        const char* step;  // the record's step square afterwards
    };
    const Case cases[] = {
        {"NineHalfMovesLeft", 9, 0, 0, 0, Depths(1, 4), nullptr},
        {"HundredHalfMovesLeft", 100, 0, 0, 0, Depths(1, 31), nullptr},
        {"ThirtyHalfMovesLeft", 30, 0, 0, 0, Depths(1, 15), nullptr},
        {"SixtyFourHalfMovesLeft", 64, 0, 0, 0, Depths(1, 31), nullptr},
        {"OneHalfMoveLeftRunsNoDepth", 1, 0, 0, 0, {}, "h8"},
        {"NoHalfMoveLeftRunsNoDepth", 0, 0, 0, 0, {}, "h8"},
        {"FoundAtDepthThree", 100, 0, 0, 3, Depths(1, 3), "e4"},
        {"SlowDepthSixteenEnds", 100, 16, 500, 0, Depths(1, 16), nullptr},
        {"AlmostSlowDepthSixteenGoesOn", 100, 16, 499, 0, Depths(1, 31), nullptr},
        {"SlowDepthFifteenGoesOn", 100, 15, 5000, 0, Depths(1, 31), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FakeClock clock(1000);
        platform::ScopedClock installed(clock);
        g_script = {};
        g_script.clock = &clock;
        g_script.slowDepth = c.slowDepth;
        g_script.slowMs = c.slowMs;
        g_script.foundAt = c.foundAt;
        TestPosition p("Ka1 kh8", {.halfMoves = c.halfMoves});
        const KingRegionEntry entry;
        TSeaSnakeRecord record = Record(Sq("d6"), Sq("c7"), Sq("e5"));
        SearchRegionKingStep(p.Node(), &entry, record, ScriptedFinder);
        EXPECT_EQ(g_script.depths, c.depths);
        EXPECT_EQ(record.squares[3], c.step ? Sq(c.step) : kNoSquare);
    }
}

TEST(SearchRegionKingStep, NoEntryLeavesNoStep)
{
    TestPosition p("Ka1 kh8", {.halfMoves = 21});
    TSeaSnakeRecord record = Record(Sq("d6"), Sq("c7"), Sq("e5"));
    g_script = {};
    SearchRegionKingStep(p.Node(), nullptr, record, ScriptedFinder);
    EXPECT_TRUE(g_script.depths.empty());
    EXPECT_EQ(record.squares[3], kNoSquare);
}

TEST(PresetRegionTable, RecordSquaresWithinTheTable)
{
    struct Case {
        const char* name;
        TSeaSnakeRecord record;
        const char* open;    // 1
        const char* closed;  // 0 (S1 wins over S3)
    };
    const Case cases[] = {
        {"AllSquares", Record(Sq("d6"), Sq("c7"), Sq("e5")), "e5", "d6"},
        {"S1OnS3", Record(Sq("e5"), Sq("c7"), Sq("e5")), nullptr, "e5"},
        {"NoS3", Record(Sq("d6"), Sq("c7"), kNoSquare), nullptr, "d6"},
        {"NothingSet", Record(kNoSquare, kNoSquare, kNoSquare), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A guard after the table shows any write past it.
        uint8_t buffer[64 + 192];
        std::memset(buffer, 0xA5, sizeof buffer);
        PresetRegionTable(buffer, c.record);
        for (int i = 64; i < static_cast<int>(sizeof buffer); ++i)
            ASSERT_EQ(buffer[i], 0xA5) << i;
        int open = 0;
        for (int i = 0; i < 64; ++i)
            open += buffer[i] == kRegionOpen;
        EXPECT_EQ(open, c.open ? 1 : 0);
        if (c.open) {
            EXPECT_EQ(buffer[Sq(c.open)], kRegionOpen);
        }
        if (c.closed) {
            EXPECT_EQ(buffer[Sq(c.closed)], kRegionClosed);
        }
    }
}

TEST(PromotePendingRegionSquares, ListedSquareMustReachTheTarget)
{
    TestPosition p("Ka1 kh8", {.halfMoves = 21});
    // Open a1-b1-c1; d1 and g1 pending. d1 lists c1 (a route to a1 exists), g1 lists h1 (none).
    uint8_t table[64];
    std::memset(table, kRegionClosed, 64);
    table[Sq("a1")] = table[Sq("b1")] = table[Sq("c1")] = kRegionOpen;
    TPendingRegionSquares pending;
    pending[Sq("d1")].Add(Sq("c1"));
    pending[Sq("g1")].Add(Sq("h1"));
    RouteCache routes;
    PromotePendingRegionSquares(p.Node(), table, Sq("a1"), pending, routes);
    EXPECT_EQ(table[Sq("d1")], kRegionOpen);
    EXPECT_EQ(table[Sq("g1")], kRegionClosed);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.begin()->first, Sq("g1"));
    ASSERT_EQ(routes.successors.count(Sq("d1")), 1u);
    EXPECT_TRUE(routes.successors[Sq("d1")].Contains(Sq("c1")));

    // Without a target every pending square with a list is promoted at once.
    PromotePendingRegionSquares(p.Node(), table, kNoSquare, pending, routes);
    EXPECT_EQ(table[Sq("g1")], kRegionOpen);
    EXPECT_TRUE(pending.empty());
}

TEST(EvaluateRegionSquare, PawnGuardedSquareOut)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
    };
    // The square is attacked by the black pawn on e5 alone.
    const Case cases[] = {
        // The pawn is defended by the pawn on f6.
        {"DefendedPawn", "Ka1 kh8 pe5 pf6", "d4"},
        // Taking on f4 would leave the long diagonal, on which the bishop pins the pawn.
        {"PinnedPawnOnly", "Kc1 kh8 Bb2 pe5", "f4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        TSeaSnakeRecord record = Record(kNoSquare, kNoSquare, kNoSquare, kNoSquare);
        TSquareList list;
        uint8_t out = 99;
        const Square s = Sq(c.square);
        EXPECT_EQ(EvaluateRegionSquare(p.Node(), FileOf(s), RankOf(s), record, list, &out), 0);
        EXPECT_EQ(out, 0);
    }
}

TEST(BuildRegionSquareTable, NoTargetWritesOnlyTheTable)
{
    // S3 unset: the presets and the pending squares stay within the table, and without a cache
    // entry there is no step.
    TestPosition p("Kb1 kh8 pa7 pb7 pg7 ph7 bd6", {.halfMoves = 9, .problem = true});
    uint8_t buffer[64 + 64];
    std::memset(buffer, 0xA5, sizeof buffer);
    TSeaSnakeRecord record = Record(Sq("d6"), Sq("c7"), kNoSquare);
    RouteCache routes;
    EXPECT_EQ(BuildRegionSquareTableLevel0(p.Node(), buffer, record, routes), buffer);
    for (int i = 64; i < static_cast<int>(sizeof buffer); ++i)
        ASSERT_EQ(buffer[i], 0xA5) << i;
    EXPECT_EQ(buffer[Sq("d6")], kRegionClosed);
    EXPECT_EQ(buffer[Sq("c7")], kRegionClosed);
    EXPECT_EQ(record.squares[3], kNoSquare);
    // The table went into the problem's cache.
    EXPECT_EQ(RegionCacheOf(&p.Problem())->EntryCount(), 1u);

    // The build with tracked pieces alike, the white king's square tracked.
    p.Problem().m_mapTrackedSquares[static_cast<int8_t>(Sq("b1"))];
    std::memset(buffer, 0xA5, sizeof buffer);
    record = Record(Sq("d6"), Sq("c7"), kNoSquare);
    EXPECT_EQ(BuildRegionSquareTableWithTrackedPiecesLevel0(p.Node(), buffer, record, routes), buffer);
    for (int i = 64; i < static_cast<int>(sizeof buffer); ++i)
        ASSERT_EQ(buffer[i], 0xA5) << i;
    EXPECT_EQ(buffer[Sq("b1")], kRegionOpen);
    EXPECT_EQ(buffer[Sq("d6")], kRegionClosed);
    EXPECT_EQ(record.squares[3], kNoSquare);
}

TEST(BuildRegionSquareTableWithTrackedPieces, TrackedAndRecordSquaresNeedNoRouteTest)
{
    using TBuilder = uint8_t* (*)(TChessboard&, uint8_t*, TSeaSnakeRecord&, RouteCache&);
    const TBuilder builders[] = {BuildRegionSquareTableWithTrackedPieces, BuildRegionSquareTableWithTrackedPiecesLevel1,
        BuildRegionSquareTableWithTrackedPiecesLevel0};
    for (const TBuilder build : builders) {
        // White pieces stand on e4 (tracked) and f2 (not tracked); a route test turns a square
        // holding a white piece down. The target e5 holds a white knight too.
        TestPosition p("Kb1 Re4 Bf2 Ne5 kh8 pa7 pb7 pg7 ph7 bd6", {.halfMoves = 9, .problem = true});
        p.Problem().m_mapTrackedSquares[static_cast<int8_t>(Sq("e4"))];
        uint8_t buffer[64];
        TSeaSnakeRecord record = Record(Sq("d6"), Sq("c7"), Sq("e5"));
        RouteCache routes;
        EXPECT_EQ(build(p.Node(), buffer, record, routes), buffer);
        EXPECT_EQ(buffer[Sq("e4")], kRegionOpen);
        EXPECT_EQ(buffer[Sq("f2")], kRegionClosed);
        EXPECT_EQ(buffer[Sq("e5")], kRegionOpen);
        EXPECT_EQ(buffer[Sq("d6")], kRegionClosed);
        EXPECT_EQ(buffer[Sq("c7")], kRegionClosed);
        EXPECT_EQ(RegionCacheOf(&p.Problem())->EntryCount(), 1u);
    }
}

TEST(RegionTableBuilderOfLevel, LevelsPickTheirBuilders)
{
    EXPECT_EQ(RegionTableBuilderOfLevel(0), &BuildRegionSquareTableLevel0);
    EXPECT_EQ(RegionTableBuilderOfLevel(1), &BuildRegionSquareTableLevel1);
    EXPECT_EQ(RegionTableBuilderOfLevel(-3), &BuildRegionSquareTableLevel1);
    EXPECT_EQ(RegionTableBuilderOfLevel(2), &BuildRegionSquareTable);
    EXPECT_EQ(RegionTableBuilderOfLevel(7), &BuildRegionSquareTable);
}
