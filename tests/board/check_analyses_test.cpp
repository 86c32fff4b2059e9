#include "board/check_analyses.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/setup.h"
#include "problems/chess_problem.h"
#include "support/test_position.h"

namespace {

// Set up by the set-up rules, under a problem (no temporary register) whose task is the
// position's half-moves.
PositionOptions Analysed(uint16_t halfMoves = 9)
{
    return {.derive = Derive::SetUpClear, .halfMoves = halfMoves, .problem = true, .registerHashSize = 0};
}

}  // namespace

TEST(CheckAnalyses, EmptyAndBlackSquaresHaveNoChecks)
{
    for (uint16_t halfMoves : {9, 8}) {
        TestPosition a({"Ke1", "kh8", "Qd1", "nb8"}, Analysed(halfMoves));
        for (const char* sq : {"e4", "b8"}) {
            SCOPED_TRACE(sq);
            EXPECT_FALSE(HasSafeCheckFrom(*a.root, Sq(sq)));
            EXPECT_EQ(CountSafeChecksFrom(*a.root, Sq(sq)), 0);
            EXPECT_FALSE(HasSafeCheckFromNoRepetition(*a.root, Sq(sq)));
            EXPECT_FALSE(HasCheckingMoveFrom(*a.root, Sq(sq)));
            EXPECT_FALSE(HasWhitePieceSafeCheck(*a.root, Sq(sq)));
        }
    }
}

TEST(CheckAnalyses, BlackToMoveAndInCheckAnswersNoWithoutRecursing)
{
    TestPosition a({"Ke1", "ke8", "Qd1", "Ra8"}, Analysed(8));  // the rook on a8 checks
    ASSERT_TRUE(IsCheckCode(a.root->blackKingCheck));
    EXPECT_FALSE(HasSafeCheckFrom(*a.root, Sq("d1")));
    EXPECT_EQ(CountSafeChecksFrom(*a.root, Sq("d1")), 0);
    EXPECT_FALSE(HasSafeCheckFromNoRepetition(*a.root, Sq("d1")));
    EXPECT_FALSE(HasCheckingMoveFrom(*a.root, Sq("d1")));
    EXPECT_FALSE(HasWhitePieceSafeCheck(*a.root, Sq("d1")));
}

TEST(CheckAnalyses, TestSOnTheDestination)
{
    // Qd1-d7 stands next to the king on e8: unguarded it fails test S, guarded by the knight on
    // c5 it passes.
    TestPosition unguarded({"Ka1", "ke8", "Qd1"}, Analysed());
    TestPosition guarded({"Ka1", "ke8", "Qd1", "Nc5"}, Analysed());
    EXPECT_GT(CountSafeChecksFrom(*guarded.root, Sq("d1")), CountSafeChecksFrom(*unguarded.root, Sq("d1")));

    // With Black to move the board passes first: the same answers as with White to move.
    TestPosition blackToMove({"Ka1", "ke8", "Qd1", "Nc5"}, Analysed(8));
    EXPECT_EQ(CountSafeChecksFrom(*blackToMove.root, Sq("d1")), CountSafeChecksFrom(*guarded.root, Sq("d1")));
    EXPECT_EQ(HasSafeCheckFromNoRepetition(*blackToMove.root, Sq("d1")), HasSafeCheckFrom(*blackToMove.root, Sq("d1")));
}

TEST(CheckAnalyses, PromotionKindsCountApartAndCastlingIsSafe)
{
    TestPosition promotion({"Ka1", "kh8", "Pf7"}, Analysed());
    EXPECT_EQ(CountSafeChecksFrom(*promotion.root, Sq("f7")), 2);  // queen and rook along the rank
    TestPosition castle({"Ke1", "Rh1", "kf5"}, Analysed());
    EXPECT_TRUE(HasSafeCheckFrom(*castle.root, Sq("e1")));
    EXPECT_TRUE(HasCheckingMoveFrom(*castle.root, Sq("e1")));
}

TEST(HasWhitePieceSafeCheck, LeavesTheBoardAsItWas)
{
    TestPosition a({"Ka1", "ke8", "Qd1", "rd8"}, Analysed());
    const TChessboard before = *a.root;
    EXPECT_TRUE(HasWhitePieceSafeCheck(*a.root, Sq("d1")));
    EXPECT_EQ(std::memcmp(before.squares, a.root->squares, 64), 0);
    // The knight's only checks land on d6 and f6, both covered by the black pawns.
    TestPosition covered({"Ka1", "ke8", "Ne4", "pc7", "pe7"}, Analysed());
    EXPECT_FALSE(HasWhitePieceSafeCheck(*covered.root, Sq("e4")));
}
