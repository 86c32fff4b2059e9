/*
 * Runs two helpers on small hand-built boards and compares their results with answers worked out
 * by hand. One counts the black moves that newly attack a square; the other takes a node, an empty
 * list and a mating move, and collects in the list the white men that guard a square the mate
 * depends on.
 */
#include "heuristics/position/mating_net_guards.h"

#include <gtest/gtest.h>

#include "board/moves.h"
#include "support/notation.h"
#include "support/test_position.h"

TEST(CollectBlackMovesNewlyAttackingSquare, MovesThatBringAPieceToBear)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* target;
        // From g7 the knight reaches d4 through e6 and f5, so 2. With a bishop on a1 it is pinned
        // to h8, so 0.
        int expected;
    } cases[] = {
        {"BishopToG5", "Ka1 kh8 bc1", "h4", 1},
        {"AlreadyAttacking", "Ka1 kh8 bf2", "h4", 0},
        {"KnightTwoWays", "Kb1 kh8 ng7", "d4", 2},
        {"PinnedKnight", "Kb1 kh8 ng7 Ba1", "d4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        const Square t = Sq(c.target);
        TMove moves[kMaxMoves];
        EXPECT_EQ(CollectBlackMovesNewlyAttackingSquare(b, FileOf(t), RankOf(t), moves), c.expected);
    }
}

TEST(CollectMatingNetGuards, LoneGuardsOfTheKingsSquares)
{
    {
        // The king's only free neighbour is g8, and before the rook moves the knight on e7 alone
        // covers it, so e7 is the single entry.
        TestPosition position("Kc1 kh8 pg7 ph7 Ne7 Ra1");
        TSquareList guards;
        EXPECT_TRUE(CollectMatingNetGuards(position.Node(), guards, MoveFromText("a1a8")));
        EXPECT_EQ(guards.count, 1);
        EXPECT_TRUE(guards.Contains(Sq("e7")));
    }
    {
        // Before the mate nothing covers g8.
        TestPosition position("Kc1 kh8 pg7 ph7 Ra1");
        TSquareList guards;
        EXPECT_FALSE(CollectMatingNetGuards(position.Node(), guards, MoveFromText("a1a8")));
    }
}
