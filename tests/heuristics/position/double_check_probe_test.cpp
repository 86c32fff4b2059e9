// The double-check probe of the move verdict.

#include <gtest/gtest.h>

#include <cstring>

#include "heuristics/position/double_check_probe.h"
#include "support/test_position.h"

TEST(HasDoubleCheckLeavingFewFlights, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        // The knight between rook and king: Nf6 double check leaves d8 and f8.
        {"KnightJumpLeavesTwoFlights", "Ka1 Re1 Ne4 ke8 pf7", true},
        // Without the pawn on f7 every double check leaves three flights.
        {"ThreeFlightsLeft", "Ka1 Re1 Ne4 ke8", false},
        // A bishop on a square of the other colour than the king's cannot check off the rank.
        {"BishopOfTheOtherColour", "Ka1 Ra4 Bb4 ke4", false},
        // A knight without a line piece behind it gives only a single check.
        {"NoLinePieceBehind", "Ka1 Ne4 ke8 pf7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(kept ? "officer squares kept" : "officer squares not kept");
            TestPosition p(c.pieces, {.keepOfficers = kept});
            p.Node().officerSquaresKept = kept ? 1 : 0;
            const TChessboard before = p.Node();
            EXPECT_EQ(HasDoubleCheckLeavingFewFlights(p.Node()), c.expected);
            EXPECT_EQ(std::memcmp(&p.Node(), &before, sizeof before), 0);
        }
    }
}

TEST(HasDoubleCheckLeavingFewFlights, WhiteInDoubleCheckMakesNoMove)
{
    TestPosition p("Ka1 Re1 Ne4 ke8 pf7");
    p.Node().whiteKingCheck = kDoubleCheck;
    // A marker in the child slot shows whether a move was made there.
    TChessboard& slot = p.Child(p.Node());
    slot.halfMovesLeft = 4242;
    EXPECT_FALSE(HasDoubleCheckLeavingFewFlights(p.Node()));
    EXPECT_EQ(slot.halfMovesLeft, 4242);
}
