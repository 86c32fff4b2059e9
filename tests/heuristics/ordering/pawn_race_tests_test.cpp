#include "heuristics/ordering/pawn_race_tests.h"

#include <gtest/gtest.h>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

TSquareList ListOf(std::initializer_list<const char*> names)
{
    TSquareList list;
    for (const char* name : names)
        list.Add(Sq(name));
    return list;
}

TEST(CanWhiteKnightStopBlackPawn, Geometry)
{
    struct Case {
        const char* knight;
        const char* pawn;
        int expected;
    };
    const Case cases[] = {
        {"d2", "d5", 1},                   // same file, below the pawn
        {"d5", "d4", 1},                   // same file, one above a pawn off the second rank
        {"d3", "d2", 0},                   // the same one rank lower: too late
        {"d6", "d4", 1},                   // two above
        {"c1", "d4", 1},                   // next file, far below
        {"c6", "d3", 0},                   // next file, three above
        {"b4", "d4", 1},                   // two files, on the pawn's rank
        {"b6", "d4", 1},                   // two files, two above: T
        {"b7", "d4", 0}, {"a4", "d4", 0},  // three files apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.knight) + "-" + c.pawn);
        EXPECT_EQ(CanWhiteKnightStopBlackPawn(Sq(c.knight), Sq(c.pawn)), c.expected);
    }
}

TEST(RateWhiteKnightAgainstBlackPawns, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* pawn;  // nullptr: none
        TSquareList first;
        int expected;
    };
    const Case cases[] = {
        {"TakenByBlackPawnWhateverTheLists", "Ke1 kh8 Nd4 pe5 pd6", "d6", ListOf({"d6"}), 0},
        {"EmptyListsNoPawnSafeKnight", "Ke1 kh8 Nd4", nullptr, ListOf({}), 2},
        {"ListedPawnOutOfReach", "Ke1 kh8 Na1 ph5", nullptr, ListOf({"h5"}), 0},
        {"StopsTheListedPawn", "Ke1 kh8 Nd2 pd5", nullptr, ListOf({"d5"}), 1},
        {"ListedSquareWithoutPawnIsSkipped", "Ke1 kh8 Nd2", nullptr, ListOf({"h5"}), 2},
        {"BlackKingNextToUndefendedKnight", "Ke1 ke5 Nd4", nullptr, ListOf({}), 0},
        {"BlackKingNextToDefendedKnight", "Ke3 ke5 Nd4", nullptr, ListOf({}), 2},
        {"AttackedByBlackRook", "Ke1 kh8 Nd4 rd8", nullptr, ListOf({}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        const uint8_t pawn = c.pawn ? Sq(c.pawn) : 0x80;
        EXPECT_EQ(RateWhiteKnightAgainstBlackPawns(node, node.whiteKnightSquares[0], pawn, c.first, TSquareList{}),
            c.expected);
    }
}

TEST(IsPassedWhitePawnBelow, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"BlackPawnDirectlyBelow", "Ke1 kh8 Pd2 pd4", "d5", false},
        {"PassedPawnBelow", "Ke1 kh8 Pd3", "d6", true},
        {"PawnHeldByNeighbourFile", "Ke1 kh8 Pd3 pe5", "d6", false},
        {"NoPawnOnTheFile", "Ke1 kh8 Pe3", "d6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(IsPassedWhitePawnBelow(node, Sq(c.square)), c.expected);
    }
}

TEST(PawnRacePredicates, WithoutRunningWhitePawns)
{
    // No white pawn on the mirrored rank or above: Black is ahead.
    TChessboard node = BoardOf("Ke1 kh8 pa3");
    EXPECT_TRUE(IsBlackPawnAheadInRace(node, Sq("a3")));
    // A single white pawn has no farther twin.
    node = BoardOf("Ke1 ka8 Pa5");
    EXPECT_FALSE(HasFartherRunningWhitePawnOnRank(node, Sq("a5")));
    // The first piece below is a black pawn.
    node = BoardOf("Ke1 kh8 Pd2 pd3");
    EXPECT_FALSE(IsRunningWhitePawnBelow(node, 3, 5));
    EXPECT_FALSE(HasRunningWhitePawnAboveRank(node, Sq("a8")));
}

}  // namespace
