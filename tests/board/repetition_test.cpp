#include "board/repetition.h"

#include <gtest/gtest.h>

#include "problems/chess_problem.h"
#include "support/test_position.h"

namespace {

// Lines built by hand under a problem (no temporary register) whose run starts at the root's nine
// half-moves.
const PositionOptions kRepetitionLine{.derive = Derive::None, .problem = true, .registerHashSize = 0};

}  // namespace

TEST(RepeatsEarlierPosition, QueenCheckCycle)
{
    TestPosition line({"Ka1", "kg8", "Qd1"}, kRepetitionLine);
    line.PlayByHand("d1", "d5");
    line.PlayByHand("g8", "h8");
    line.PlayByHand("d5", "d1");
    line.PlayByHand("h8", "g8");
    EXPECT_TRUE(RepeatsEarlierPosition(line.PlayByHand("d1", "d5")));
}

TEST(RepeatsEarlierPosition, SixHalfMovesUp)
{
    TestPosition line({"Ka1", "kg8", "Qd1"}, kRepetitionLine);
    line.PlayByHand("d1", "d5");
    line.PlayByHand("g8", "h8");
    line.PlayByHand("d5", "d2");
    line.PlayByHand("h8", "h7");
    line.PlayByHand("d2", "d1");
    line.PlayByHand("h7", "g8");
    EXPECT_TRUE(RepeatsEarlierPosition(line.PlayByHand("d1", "d5")));
}

TEST(RepeatsEarlierPosition, NotBeforeTheRunStart)
{
    // The run started two half-moves into the line: the first position lies before it.
    TestPosition line({"Ka1", "kg8", "Qd1"},
        {.derive = Derive::None, .problem = true, .registerHashSize = 0, .originalPlies = 6});
    line.PlayByHand("d1", "d5");
    line.PlayByHand("g8", "h8");
    line.PlayByHand("d5", "d1");
    line.PlayByHand("h8", "g8");
    EXPECT_FALSE(RepeatsEarlierPosition(line.PlayByHand("d1", "d5")));
}

TEST(RepeatsEarlierPosition, NullMoveBreaksTheChain)
{
    // A null move leaves the squares alone but is irreversible: nothing before it counts.
    TestPosition line({"Ka1", "kg8", "Qd1"}, kRepetitionLine);
    auto nullMove = [&]() {
        TChessboard& node = line.PlayByHand("a1", "a1");
        node.squares[Sq("a1")] = 0;
        node.squares[Sq("a1")] = node.parent->squares[Sq("a1")];
        node.lastMove = MakeMove(Sq("g8"), Sq("g8"));
    };
    line.PlayByHand("d1", "d5");
    nullMove();
    line.PlayByHand("d5", "d1");
    nullMove();
    EXPECT_FALSE(RepeatsEarlierPosition(line.PlayByHand("d1", "d5")));
}

TEST(RepeatsEarlierPosition, BlackKingThatLeftHomeChangesTheRights)
{
    TestPosition line({"Ka1", "ke8", "ra8", "rh8", "Qd1"}, kRepetitionLine);
    TChessboard& first = line.PlayByHand("d1", "d2");
    EXPECT_EQ(BlackCastlingRights(first), 3);
    line.PlayByHand("e8", "e7");
    line.PlayByHand("d2", "d1");
    line.PlayByHand("e7", "e8");
    TChessboard& again = line.PlayByHand("d1", "d2");
    EXPECT_EQ(BlackCastlingRights(again), 0);
    EXPECT_FALSE(RepeatsEarlierPosition(again));
}

TEST(BlackCastlingRights, RookMovesAndRootPosition)
{
    TestPosition line({"Ka1", "ke8", "ra8", "rh8", "Qd1"}, kRepetitionLine);
    EXPECT_EQ(BlackCastlingRights(*line.root), 3);
    line.PlayByHand("d1", "d2");
    TChessboard& rookMoved = line.PlayByHand("h8", "h7");
    EXPECT_EQ(BlackCastlingRights(rookMoved), 2);

    TestPosition away({"Ka1", "kd8", "ra8", "rh8"}, kRepetitionLine);
    away.PlayByHand("a1", "b1");
    EXPECT_EQ(BlackCastlingRights(away.PlayByHand("d8", "e8")), 0);
}
