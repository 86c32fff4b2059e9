#include "heuristics/ordering/preliminary_tests.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

// The king march's test: White's last mover within the given king steps of the black king (on h8
// here) is only its gate. The box test behind it is not known, so the test never holds, not even
// for a mover three steps away.
TEST(TestLastMoverNearBlackKing, NeverHoldsWithoutTheBoxTest)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        bool near;
    };
    const Case kCases[] = {
        {"ThreeSteps", "Ka1 Re5 kh8", "e1", "e5", false},
        {"FourSteps", "Ka1 Rd5 kh8", "d1", "d5", false},
        {"SevenSteps", "Ka1 Rg1 kh8", "g2", "g1", false},
        {"EmptyTarget", "Ka1 kh8", "e1", "e5", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        p.Node().lastMove = MakeMove(Sq(c.from), Sq(c.to));
        EXPECT_EQ(TestLastMoverNearBlackKing(p.Node(), 3), c.near);
    }
}

// The band pattern holds at once with the black king on the edge and the kings apart flag clear,
// or with the kings two steps apart; past that it is not taken.
TEST(TestBandMatePattern, EdgeOrKingsTwoStepsApart)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool kingsApart;
        bool holds;
    };
    const Case kCases[] = {
        {"EdgeKing", "Ka1 Rb5 kh8", false, true},
        {"EdgeKingWithTheFlag", "Ka1 Rb5 kh8", true, false},
        {"KingsTwoStepsApart", "Ke4 Rb1 ke6", true, true},
        {"InnerKingFarAway", "Ka1 Rb1 ke6", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(TestBandMatePattern(p.Node(), c.kingsApart), c.holds);
    }
}
