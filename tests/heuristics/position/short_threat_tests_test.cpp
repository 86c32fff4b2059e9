#include "heuristics/position/short_threat_tests.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

TEST(HasMoveThreateningMateInOne, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool expected;
    };
    const Case cases[] = {
        {"OneHalfMoveLeft", "Kb6 Qc5 ka8", 1, false},
        // Qc8 mates at once: Black has no evasion.
        {"MatingCheck", "Kb6 Qc5 ka8", 3, true},
        // Rb2 and then Rh2 mates the cornered king.
        {"QuietThreat", "Kf7 Rb1 kh8", 3, true},
        {"BareKings", "Ka1 kh8", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        const TChessboard slotBefore = p.Data().m_pNodeStack[c.halfMoves];
        EXPECT_EQ(HasMoveThreateningMateInOne(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
        if (c.halfMoves == 1) {
            EXPECT_TRUE(SameBoardFields(p.Data().m_pNodeStack[1], slotBefore));  // no move made
        }
    }
}

TEST(CanBlackMateInTwo, BackRankMateAndNone)
{
    TestPosition mate("Kh1 Pg2 Ph2 kh8 ra8", {.halfMoves = 6, .problem = true});
    EXPECT_TRUE(CanBlackMateInTwo(*mate.root));
    TestPosition none("Kh1 Pg2 Ph2 kh8 pa7", {.halfMoves = 6, .problem = true});
    EXPECT_FALSE(CanBlackMateInTwo(*none.root));
    // Too few half-moves below the node for the copy's search.
    TestPosition shallow("Kh1 Pg2 Ph2 kh8 ra8", {.halfMoves = 2, .problem = true});
    EXPECT_FALSE(CanBlackMateInTwo(*shallow.root));
}

TEST(HasMoveStoppingBlackMateInTwo, Cases)
{
    // White is stalemated: there is no move at all.
    TestPosition noMove("Ka1 kh8 qb3", {.halfMoves = 7, .problem = true});
    EXPECT_FALSE(HasMoveStoppingBlackMateInTwo(*noMove.root));
    // h3 (or g3) gives the king air against Ra1.
    TestPosition luft("Kh1 Pg2 Ph2 Pa2 kh8 ra8", {.halfMoves = 7, .problem = true});
    EXPECT_TRUE(HasMoveStoppingBlackMateInTwo(*luft.root));
}

TEST(HasMoveSafeFromBlackChecks, Cases)
{
    TestPosition noChecks("Ka1 Pa2 kh8", {.halfMoves = 3});
    EXPECT_TRUE(HasMoveSafeFromBlackChecks(*noChecks.root));
    TestPosition oneHalfMove("Ka1 Pa2 kh8", {.halfMoves = 1});
    EXPECT_FALSE(HasMoveSafeFromBlackChecks(*oneHalfMove.root));
    // h3 gives the king air: Ra1 is then answered by Kh2.
    TestPosition luft("Kh1 Pg2 Ph2 kh8 ra8", {.halfMoves = 3});
    EXPECT_TRUE(HasMoveSafeFromBlackChecks(*luft.root));
}
