#include "board/check_analyses.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/setup.h"
#include "problems/chess_problem.h"
#include "support/line_builder.h"

namespace {

struct Analysed : TestLine {
    TChessProblem problem;
    explicit Analysed(std::initializer_list<std::string_view> pieces, uint16_t halfMoves = 9) : TestLine(pieces, halfMoves)
    {
        SetUpPosition(*root, true);
        problem.m_shOriginalPlies = static_cast<int16_t>(halfMoves);
        root->problem = &problem;
    }
};

}  // namespace

TEST(CheckAnalyses, EmptyAndBlackSquaresHaveNoChecks)
{
    for (uint16_t halfMoves : {9, 8}) {
        Analysed a({"Ke1", "kh8", "Qd1", "nb8"}, halfMoves);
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
    Analysed a({"Ke1", "ke8", "Qd1", "Ra8"}, 8);  // the rook on a8 checks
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
    Analysed unguarded({"Ka1", "ke8", "Qd1"});
    Analysed guarded({"Ka1", "ke8", "Qd1", "Nc5"});
    EXPECT_GT(CountSafeChecksFrom(*guarded.root, Sq("d1")), CountSafeChecksFrom(*unguarded.root, Sq("d1")));

    // With Black to move the board passes first: the same answers as with White to move.
    Analysed blackToMove({"Ka1", "ke8", "Qd1", "Nc5"}, 8);
    EXPECT_EQ(CountSafeChecksFrom(*blackToMove.root, Sq("d1")), CountSafeChecksFrom(*guarded.root, Sq("d1")));
    EXPECT_EQ(HasSafeCheckFromNoRepetition(*blackToMove.root, Sq("d1")), HasSafeCheckFrom(*blackToMove.root, Sq("d1")));
}

TEST(CheckAnalyses, PromotionKindsCountApartAndCastlingIsSafe)
{
    Analysed promotion({"Ka1", "kh8", "Pf7"});
    EXPECT_EQ(CountSafeChecksFrom(*promotion.root, Sq("f7")), 2);  // queen and rook along the rank
    Analysed castle({"Ke1", "Rh1", "kf5"});
    EXPECT_TRUE(HasSafeCheckFrom(*castle.root, Sq("e1")));
    EXPECT_TRUE(HasCheckingMoveFrom(*castle.root, Sq("e1")));
}

TEST(HasWhitePieceSafeCheck, LeavesTheBoardAsItWas)
{
    Analysed a({"Ka1", "ke8", "Qd1", "rd8"});
    const TChessboard before = *a.root;
    EXPECT_TRUE(HasWhitePieceSafeCheck(*a.root, Sq("d1")));
    EXPECT_EQ(std::memcmp(before.squares, a.root->squares, 64), 0);
    // The knight's only checks land on d6 and f6, both covered by the black pawns.
    Analysed covered({"Ka1", "ke8", "Ne4", "pc7", "pe7"});
    EXPECT_FALSE(HasWhitePieceSafeCheck(*covered.root, Sq("e4")));
}
