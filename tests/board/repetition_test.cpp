#include "board/repetition.h"

#include <gtest/gtest.h>

#include "problems/chess_problem.h"
#include "support/line_builder.h"

namespace {

struct RepetitionLine : TestLine {
    TChessProblem problem;
    RepetitionLine(std::initializer_list<std::string_view> pieces, int16_t startHalfMoves = 9) : TestLine(pieces, 9)
    {
        problem.m_shOriginalPlies = startHalfMoves;
        root->problem = &problem;
    }
};

}  // namespace

TEST(RepeatsEarlierPosition, QueenCheckCycle)
{
    RepetitionLine line({"Ka1", "kg8", "Qd1"});
    line.Play("d1", "d5");
    line.Play("g8", "h8");
    line.Play("d5", "d1");
    line.Play("h8", "g8");
    EXPECT_TRUE(RepeatsEarlierPosition(line.Play("d1", "d5")));
}

TEST(RepeatsEarlierPosition, SixHalfMovesUp)
{
    RepetitionLine line({"Ka1", "kg8", "Qd1"});
    line.Play("d1", "d5");
    line.Play("g8", "h8");
    line.Play("d5", "d2");
    line.Play("h8", "h7");
    line.Play("d2", "d1");
    line.Play("h7", "g8");
    EXPECT_TRUE(RepeatsEarlierPosition(line.Play("d1", "d5")));
}

TEST(RepeatsEarlierPosition, NotBeforeTheRunStart)
{
    // The run started two half-moves into the line: the first position lies before it.
    RepetitionLine line({"Ka1", "kg8", "Qd1"}, 6);
    line.Play("d1", "d5");
    line.Play("g8", "h8");
    line.Play("d5", "d1");
    line.Play("h8", "g8");
    EXPECT_FALSE(RepeatsEarlierPosition(line.Play("d1", "d5")));
}

TEST(RepeatsEarlierPosition, NullMoveBreaksTheChain)
{
    // A null move leaves the squares alone but is irreversible: nothing before it counts.
    RepetitionLine line({"Ka1", "kg8", "Qd1"});
    auto nullMove = [&]() {
        TChessboard& node = line.Play("a1", "a1");
        node.squares[Sq("a1")] = 0;
        node.squares[Sq("a1")] = node.parent->squares[Sq("a1")];
        node.lastMove = MakeMove(Sq("g8"), Sq("g8"));
    };
    line.Play("d1", "d5");
    nullMove();
    line.Play("d5", "d1");
    nullMove();
    EXPECT_FALSE(RepeatsEarlierPosition(line.Play("d1", "d5")));
}

TEST(RepeatsEarlierPosition, BlackKingThatLeftHomeChangesTheRights)
{
    RepetitionLine line({"Ka1", "ke8", "ra8", "rh8", "Qd1"});
    TChessboard& first = line.Play("d1", "d2");
    EXPECT_EQ(BlackCastlingRights(first), 3);
    line.Play("e8", "e7");
    line.Play("d2", "d1");
    line.Play("e7", "e8");
    TChessboard& again = line.Play("d1", "d2");
    EXPECT_EQ(BlackCastlingRights(again), 0);
    EXPECT_FALSE(RepeatsEarlierPosition(again));
}

TEST(BlackCastlingRights, RookMovesAndRootPosition)
{
    RepetitionLine line({"Ka1", "ke8", "ra8", "rh8", "Qd1"});
    EXPECT_EQ(BlackCastlingRights(*line.root), 3);
    line.Play("d1", "d2");
    TChessboard& rookMoved = line.Play("h8", "h7");
    EXPECT_EQ(BlackCastlingRights(rookMoved), 2);

    RepetitionLine away({"Ka1", "kd8", "ra8", "rh8"});
    away.Play("a1", "b1");
    EXPECT_EQ(BlackCastlingRights(away.Play("d8", "e8")), 0);
}
