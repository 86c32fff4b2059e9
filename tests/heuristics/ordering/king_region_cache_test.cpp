/*
 * Exercises a cache of the squares the white king can walk to, together with the flood fill and
 * route calculation that fill its entries. The key leaves out the white king and the black piece
 * that shuttles between two squares, so one entry can serve several king squares and is extended
 * when the king turns up outside it. Entries made with few half-moves left are provisional and may
 * be replaced. An entry that a caller already holds must not change under it, which is why some
 * tests look at the old pointer again.
 */
#include "heuristics/ordering/king_region_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_position.h"

namespace {

// A table with the given squares open (1) and every other one closed.
std::vector<uint8_t> OpenTable(std::initializer_list<const char*> open)
{
    std::vector<uint8_t> table(64, kRegionClosed);
    for (const char* s : open)
        table[Sq(s)] = kRegionOpen;
    return table;
}

// Puts the three squares into the node's analysis data, with a null name stored as kNoSquare. The
// fourth slot is always cleared, since GetOrCreate reports the king's first step there and a
// leftover value would hide a missing one.
void SetSnake(TChessboard& node, const char* s1, const char* s2, const char* s3)
{
    uint8_t* squares = node.analysisData->m_aucSeaSnakeSquares;
    squares[0] = s1 ? Sq(s1) : kNoSquare;
    squares[1] = s2 ? Sq(s2) : kNoSquare;
    squares[2] = s3 ? Sq(s3) : kNoSquare;
    squares[3] = kNoSquare;
}

std::vector<std::string> RegionSquares(const KingRegionEntry& entry)
{
    std::vector<std::string> names;
    for (int i = 0; i < entry.tables.count; ++i)
        names.push_back(SquareName(entry.tables.squares[i]));
    return names;
}

void MoveWhiteKing(TChessboard& node, const char* to)
{
    // The old square is emptied while WhiteKingSquare() still names it; board and king fields then
    // move together, so that they never disagree.
    node.squares[node.WhiteKingSquare()] = 0;
    node.squares[Sq(to)] = WHITE_KING;
    node.whiteKingFile = FileOf(Sq(to));
    node.whiteKingRank = RankOf(Sq(to));
}

}  // namespace

// Pins byte offsets 256 and 257, so a change of layout ahead of count or provisional fails here. A
// fresh entry has its first 192 bytes at 255 and both of these fields at 0.
TEST(KingRegionEntry, LayoutOfTheTablesIsFixed)
{
    const KingRegionEntry entry;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&entry.tables.count) - entry.Bytes(), 256);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&entry.tables.provisional) - entry.Bytes(), 257);
    for (int i = 0; i < 192; ++i)
        EXPECT_EQ(entry.Bytes()[i], 255) << i;
    EXPECT_EQ(entry.tables.count, 0);
    EXPECT_EQ(entry.tables.provisional, 0);
}

TEST(KingRegionCacheMakeKey, SnakePieceAndWhiteKingAreLeftOut)
{
    // The bishop shuttles between d6 (S1) and c7 (S2).
    struct Case {
        const char* name;
        const char* pieces;
        bool same;  // the key of "Kb1 kh8 pa7 bd6"
    };
    // A bishop beside c7 is taken for the shuttling piece when it cannot go straight to d6: d8 and
    // b6 share only a file or rank with that square, while b8 looks at it through c7. A rook is
    // the other way round, so the one on c8 is left out of the key and the one on d7, on the file
    // of d6, stays in.
    const Case cases[] = {
        {"KingElsewhere", "Kg1 kh8 pa7 bd6", true},
        {"SnakeOnS2", "Kb1 kh8 pa7 bc7", true},
        {"BishopNextToS2OnTheFileOfS1", "Kb1 kh8 pa7 bd8", true},
        {"BishopNextToS2OnTheRankOfS1", "Kb1 kh8 pa7 bb6", true},
        {"RookNextToS2OffTheLinesOfS1", "Kb1 kh8 pa7 rc8", true},
        {"BishopNextToS2OffTheLinesOfS1", "Kb1 kh8 pa7 bb8", false},
        {"RookNextToS2OnTheFileOfS1", "Kb1 kh8 pa7 rd7", false},
        {"PawnOnS1IsNoSnake", "Kb1 kh8 pa7 pd6", false},
    };
    const TChessboard base = BoardOf("Kb1 kh8 pa7 bd6");
    const KingRegionCache::TKey key = KingRegionCache::MakeKey(base, Sq("d6"), Sq("c7"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KingRegionCache::MakeKey(BoardOf(c.pieces), Sq("d6"), Sq("c7")) == key, c.same);
    }
}

TEST(KingRegionCacheMakeKey, UnsetSnakeSquaresAreNotRead)
{
    const TChessboard board = BoardOf("Kb1 kh8 bd6");
    // With kNoSquare for both squares only the white king is taken off, so the bishop keeps its
    // code. kNoSquare is 255 and must not be used as an index into 64 squares.
    const KingRegionCache::TKey key = KingRegionCache::MakeKey(board, kNoSquare, kNoSquare);
    EXPECT_EQ(key[Sq("d6")], BLACK_BISHOP);
    EXPECT_EQ(key[Sq("b1")], 0);
    // S2 alone still finds the piece on S2.
    EXPECT_EQ(KingRegionCache::MakeKey(board, kNoSquare, Sq("d6"))[Sq("d6")], 0);
}

TEST(KingRegionCache, ProvisionalEntriesAreReplacedByInsertOrUpdateOnly)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        bool provisional;
    };
    const Case cases[] = {{"EightHalfMovesLeft", 8, true}, {"NineHalfMovesLeft", 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 kh8 bd6", {.halfMoves = c.halfMoves});
        SetSnake(p.Node(), "d6", "c7", nullptr);
        KingRegionCache cache;
        RouteCache routes;
        const auto first = OpenTable({"a1", "b1"}), second = OpenTable({"a1", "a2"});
        cache.InsertOrUpdate(p.Node(), first.data(), Sq("d6"), Sq("c7"), kNoSquare, routes);
        auto entry = cache.Find(p.Node(), Sq("d6"), Sq("c7"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->tables.provisional, c.provisional ? 1 : 0);
        EXPECT_EQ(entry->tables.region[Sq("b1")], kRegionOpen);

        // With 8 half-moves left the stored entry is provisional and gives way to the second
        // table, so a2 is open. With 9 it is final, this call leaves it alone and a2 stays closed.
        cache.InsertOrUpdate(p.Node(), second.data(), Sq("d6"), Sq("c7"), kNoSquare, routes);
        const auto updated = cache.Find(p.Node(), Sq("d6"), Sq("c7"));
        EXPECT_EQ(updated->tables.region[Sq("a2")], c.provisional ? kRegionOpen : kRegionClosed);
        // The reader's entry is still the whole first table.
        EXPECT_EQ(entry->tables.region[Sq("b1")], kRegionOpen);
        EXPECT_EQ(entry->tables.region[Sq("a2")], kRegionClosed);

        cache.Insert(p.Node(), second.data(), Sq("d6"), Sq("c7"), kNoSquare, routes);
        EXPECT_EQ(cache.Find(p.Node(), Sq("d6"), Sq("c7"))->tables.region[Sq("a2")], kRegionOpen);
        EXPECT_EQ(cache.EntryCount(), 1u);
    }
}

TEST(KingRegionCache, FindGrowsTheRegionForAKingOutsideIt)
{
    TestPosition p("Ka1 kh8 bd6", {.halfMoves = 21});
    SetSnake(p.Node(), "d6", "c7", "h1");
    KingRegionCache cache;
    RouteCache routes;
    // Two islands: a1-b1 and g1-h1.
    const auto table = OpenTable({"a1", "b1", "g1", "h1"});
    // The region is grown from the king's square a1 alone, so the island that holds the target h1
    // stays out of the list and a1 has no route to it.
    cache.InsertOrUpdate(p.Node(), table.data(), Sq("d6"), Sq("c7"), Sq("h1"), routes);
    const auto before = cache.Find(p.Node(), Sq("d6"), Sq("c7"));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(RegionSquares(*before), (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(before->tables.routeLength[Sq("a1")], kRegionNoRoute);

    MoveWhiteKing(p.Node(), "g1");
    // The white king is not part of the key, so Find meets the same entry, and because g1 is not
    // in its list it hands back a larger one. Route lengths count the starting square: g1-h1 is 2
    // and h1 itself 1.
    const auto grown = cache.Find(p.Node(), Sq("d6"), Sq("c7"));
    EXPECT_EQ(RegionSquares(*grown), (std::vector<std::string>{"a1", "b1", "g1", "h1"}));
    EXPECT_EQ(grown->tables.routeLength[Sq("g1")], 2);
    EXPECT_EQ(grown->tables.firstStep[Sq("g1")], Sq("h1"));
    EXPECT_EQ(grown->tables.routeLength[Sq("h1")], 1);
    EXPECT_EQ(grown->tables.firstStep[Sq("h1")], Sq("h1"));
    // The reader of the old entry still sees it whole.
    EXPECT_EQ(before->tables.count, 2);

    // From a known square nothing changes.
    MoveWhiteKing(p.Node(), "h1");
    EXPECT_EQ(cache.Find(p.Node(), Sq("d6"), Sq("c7")), grown);
}

TEST(FloodFillKingRegion, SquareGuardedByPawnsOnlyOverThePawns)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<std::string> region;
    };
    // The walk a1-a2-a3-b4 is open; c3 is open only once the black pawns guarding it from b4 and
    // d4 are taken.
    const Case cases[] = {
        {"PawnOnThePath", "Ka1 kh8 pb4", {"a1", "a2", "a3", "b4", "c3"}},
        {"PawnNotOnThePath", "Ka1 kh8 pd4", {"a1", "a2", "a3", "b4"}},
        {"NoGuardingPawn", "Ka1 kh8", {"a1", "a2", "a3", "b4", "c3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        // The open squares form a chain in which each one leads to a single new square, so the
        // order of visits is fixed. c3 touches only b4 among them, which means that a path to it
        // has already passed the square of the b4 pawn.
        auto table = OpenTable({"a1", "a2", "a3", "b4"});
        table[Sq("c3")] = kRegionAfterPawns;
        TSquareList64 visited;
        uint8_t path[64];
        FloodFillKingRegion(board, visited, 0, 0, table.data(), path, 0);
        std::vector<std::string> names;
        for (int i = 0; i < visited.count; ++i)
            names.push_back(SquareName(visited.squares[i]));
        EXPECT_EQ(names, c.region);
    }
}

TEST(ComputeKingRegion, TriangleSquaresOffTheShortestRouteGetTwo)
{
    TestPosition p("Ka1 kh8", {.halfMoves = 21});
    KingRegionEntry entry;
    const auto table = OpenTable({"a1", "a2", "b1"});
    // The table has to be in the entry before the call, which reads it and writes its marks into
    // the same bytes. The three open squares touch one another, so the king can go a1-a2-b1-a1 and
    // be back after three moves.
    std::memcpy(entry.tables.region, table.data(), 64);
    ComputeKingRegion(p.Node(), entry, Sq("a1"));
    EXPECT_EQ(entry.tables.region[Sq("a1")], kRegionOpen);
    EXPECT_EQ(entry.tables.region[Sq("a2")], kRegionTriangle);
    EXPECT_EQ(entry.tables.region[Sq("b1")], kRegionTriangle);
    EXPECT_EQ(entry.tables.region[Sq("b2")], kRegionClosed);
}

namespace {

uint8_t* BuildWithStep(TChessboard&, uint8_t* table, TSeaSnakeRecord& record, RouteCache&)
{
    std::memset(table, kRegionClosed, 64);
    table[Sq("a1")] = table[Sq("b1")] = kRegionOpen;
    record.squares[3] = Sq("b1");
    return table;
}

// Gives the same table but clears the step after BuildWithStep has set it. GetOrCreate takes a
// step of kNoSquare to mean that there is no walk, answers null and stores nothing.
uint8_t* BuildWithoutStep(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record, RouteCache& routes)
{
    BuildWithStep(node, table, record, routes);
    record.squares[3] = kNoSquare;
    return table;
}

}  // namespace

TEST(KingRegionCache, GetOrCreateAnswersNullWithoutAStep)
{
    TestPosition p("Ka1 kh8 bd6", {.halfMoves = 21});
    SetSnake(p.Node(), "d6", "c7", "b1");
    KingRegionCache cache;
    EXPECT_EQ(cache.GetOrCreate(p.Node(), Sq("d6"), Sq("c7"), BuildWithoutStep), nullptr);
    EXPECT_EQ(cache.EntryCount(), 0u);
    EXPECT_EQ(p.Data().m_aucSeaSnakeSquares[3], kNoSquare);

    const auto entry = cache.GetOrCreate(p.Node(), Sq("d6"), Sq("c7"), BuildWithStep);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(p.Data().m_aucSeaSnakeSquares[3], Sq("b1"));
    EXPECT_EQ(RegionSquares(*entry), (std::vector<std::string>{"a1", "b1"}));
    // Found again: the builder is not asked.
    EXPECT_EQ(cache.GetOrCreate(p.Node(), Sq("d6"), Sq("c7"), BuildWithoutStep), entry);
}

TEST(KingRegionCache, GetOrCreateWithTheLevelBuilderAndNoWalkFindsNothing)
{
    // The region walk finds no step in this tree yet, so the level builder leaves the step at 255.
    TestPosition p("Ka1 kh8 pa7 pb7 bd6", {.halfMoves = 9, .problem = true});
    SetSnake(p.Node(), "d6", "c7", "b1");
    KingRegionCache cache;
    EXPECT_EQ(cache.GetOrCreate(p.Node(), Sq("d6"), Sq("c7")), nullptr);
    EXPECT_EQ(p.Data().m_aucSeaSnakeSquares[3], kNoSquare);
}

TEST(RegionCacheOf, MadeOnceForTheProblem)
{
    EXPECT_EQ(RegionCacheOf(nullptr), nullptr);
    TestPosition p("Ka1 kh8", {.problem = true});
    KingRegionCache* cache = RegionCacheOf(&p.Problem());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(RegionCacheOf(&p.Problem()), cache);
}
