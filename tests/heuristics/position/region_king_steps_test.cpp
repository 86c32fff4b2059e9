#include "heuristics/position/region_king_steps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// A region of the named squares, every distance value -1 unless given.
KingRegionEntry RegionOf(std::initializer_list<const char*> squares)
{
    KingRegionEntry entry;
    std::memset(entry.tables.region, kRegionClosed, sizeof entry.tables.region);
    for (const char* s : squares) {
        entry.tables.region[Sq(s)] = kRegionOpen;
        entry.tables.squares[entry.tables.count++] = Sq(s);
    }
    return entry;
}

}  // namespace

TEST(FindRegionKingStep, DepthOneWithOnlyTheExcludedNeighbourFindsNothing)
{
    TestPosition p("Ka1 kh8", {.halfMoves = 9});
    KingRegionEntry entry = RegionOf({"c3", "d4"});
    entry.tables.routeLength[Sq("d4")] = 0;
    Square out = kNoSquare;
    EXPECT_EQ(FindRegionKingStep(p.Node(), 1, Sq("c3"), entry, {}, Sq("d4"), &out), kNoSquare);
    EXPECT_EQ(out, kNoSquare);
}

TEST(FindRegionKingStep, DepthOnePrefersTheSmallestDistance)
{
    TestPosition p("Ka1 kh8", {.halfMoves = 9});
    // From c3 the diagonal steps to d4 and b4 are judged by their companion squares, which
    // become the candidates: c4 (distance 3) beside d4, and the same c4 beside b4.
    KingRegionEntry entry = RegionOf({"c3", "d4", "c4", "d3"});
    entry.tables.routeLength[Sq("c4")] = 3;
    entry.tables.routeLength[Sq("d3")] = 1;
    entry.tables.routeLength[Sq("d4")] = 2;
    Square out = kNoSquare;
    const Square found = FindRegionKingStep(p.Node(), 1, Sq("c3"), entry, {}, kNoSquare, &out);
    EXPECT_NE(found, kNoSquare);
    EXPECT_EQ(out, found);
    EXPECT_EQ(entry.tables.routeLength[found], 1);  // the smallest distance among the candidates
}

TEST(FindRegionKingStep, NeverVisitsASquareTwice)
{
    TestPosition p("Ka1 kh8", {.halfMoves = 9});
    // A corridor a3-b3-c3: from b3 the walk of depth 3 would have to come back.
    KingRegionEntry entry = RegionOf({"a3", "b3", "c3"});
    for (Square s : {Sq("a3"), Sq("b3"), Sq("c3")})
        entry.tables.routeLength[s] = 1;
    TSquareList64 visited{};
    visited.Add(Sq("a3"));
    visited.Add(Sq("c3"));
    // Both neighbours already visited: no walk of depth 2 exists.
    EXPECT_EQ(FindRegionKingStep(p.Node(), 2, Sq("b3"), entry, visited, kNoSquare, nullptr), kNoSquare);
}

TEST(ChooseKingRegionStep, KingOnTheTargetWithABlackPieceOnTheSnakeSquare)
{
    TestPosition p("Kd4 kh8 nc5", {.halfMoves = 9});
    TThreadAnalysisData& data = p.Data();
    data.m_aucSeaSnakeSquares[1] = Sq("c5");
    data.m_aucSeaSnakeSquares[2] = Sq("d4");
    uint8_t pawnOnRoute = 0;
    Square step = kNoSquare;
    KingRegionEntry entry = RegionOf({"d4", "c4"});
    EXPECT_EQ(ChooseKingRegionStep(p.Node(), &entry, pawnOnRoute, &step), 0);
    EXPECT_EQ(step, Sq("c5"));
    // Without a table: the parity of distance, black piece on S and half-moves left.
    data.m_aucSeaSnakeSquares[2] = Sq("d6");  // two away
    step = 0;
    EXPECT_EQ(ChooseKingRegionStep(p.Node(), nullptr, pawnOnRoute, &step), (2 + 1 + 9) & 1);
    EXPECT_EQ(step, kNoSquare);
}

TEST(ListRegionSquaresNextToBoth, ListsTheRegionSquaresBetween)
{
    uint8_t marks[64] = {};
    for (const char* s : {"c3", "d3", "c4", "e4", "e5"})
        marks[Sq(s)] = kRegionOpen;
    marks[Sq("d4")] = kRegionAfterPawns;  // -1 is not a region square
    TSquareList out{};
    out.Add(Sq("h8"));
    ListRegionSquaresNextToBoth(out, {Sq("c3"), 0, Sq("e4")}, marks);
    // Around c3 and next to e4: d3 (d4 is marked -1).
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.squares[0], Sq("d3"));
}

TEST(CollectAdvancingBlackPawnsInRegion, ListsPawnsThatCanStepDown)
{
    const TChessboard b = BoardOf("Kh1 kh8 pc5 pd5 Pd4 pe5");
    const uint8_t squares[] = {Sq("c5"), Sq("d5"), Sq("e5")};
    uint8_t marks[64] = {};
    marks[Sq("c5")] = kRegionOpen;
    marks[Sq("d5")] = kRegionOpen;  // blocked by the white pawn
    TSquareList out;
    EXPECT_TRUE(CollectAdvancingBlackPawnsInRegion(b, 3, squares, marks, out));
    ASSERT_EQ(out.count, 1);  // e5 is not marked
    EXPECT_EQ(out.squares[0], Sq("c5"));
}
