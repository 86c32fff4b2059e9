#include "heuristics/ordering/sweeping_rook.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

TEST(FindRookTargetBlackPawn, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* expected;  // nullptr: 0
    };
    const Case cases[] = {
        // The pawn stands on the black king's file: no proof needed.
        {"PawnOnTheKingsFile", "Kc7 Ra1 ka8 pa6", "a1", "a6"},
        {"FirstPieceIsWhite", "Kc7 Ra1 Na4 ka8 pa6", "a1", nullptr},
        {"DefendedPawn", "Kc7 Ra1 ka8 pa6 pb7", "a1", nullptr},
        // b2 is about to promote: the rook must prove by force. On a6 it checks the king, which
        // then has no move.
        {"ProofByCheck", "Kc7 Ra1 ka8 pa6 pb2", "a1", "a6"},
        // The same with White in check from the bishop: no proof in check.
        {"NoProofInCheck", "Kc7 Ra1 ka8 pa6 pb2 bd8", "a1", nullptr},
        // The check leaves the king a flight on b8.
        {"ProofFails", "Kc6 Ra1 ka8 pa6 pb2", "a1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        EXPECT_EQ(FindRookTargetBlackPawn(*p.root, Sq(c.from)), c.expected ? Sq(c.expected) : 0);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(FindPawnWinForSweepingRook, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        int expected;  // -s: from where the rook stands; s: after a move along its rank
    };
    const Case cases[] = {
        // Two black pawns on the second rank: 0 before any rook test (Ra1xa2 would mate).
        {"TwoPawnsOnTheSecondRank", "Kc7 Ra1 ka8 pa2 pg2", 0},
        // d5 on the rook's file, not the lowest pawn, open rank to the king's file.
        {"PawnOnTheRooksFile", "Ka1 Rd1 kh8 pa4 pd5", -Sq("d5")},
        // b3, defended by c4, would run once the rook has gone: Ra1xa6 must prove itself, and
        // does by checking the boxed-in king.
        {"ProofByCheckOnTheRooksFile", "Kc7 Ra1 ka8 pa6 pb3 pc4", -Sq("a6")},
        // The rook reaches e5 over e1.
        {"AlongTheRankThenUp", "Ka8 Ra1 kh8 pe5", Sq("e5")},
        // e1 is attacked by the bishop: skipped.
        {"CornerAttacked", "Ka8 Ra1 kh8 pe5 bh4", 0},
        // e5 is defended: the rook goes for d6 over d1.
        {"DefendedPawnPassedOver", "Ka8 Ra1 kh8 pe5 pd6", Sq("d6")},
        {"NoRook", "Ka8 kh8 pe5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        EXPECT_EQ(FindPawnWinForSweepingRook(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(FindPawnWinForSweepingRook, TrackedFiguresPlayTheCaptureForTheReplyLists)
{
    // With SH_DONTLETFIGUREUNBLOCK the capture is made on the child slot and the reply lists are
    // built for it; they accept it, and the node stays as it was.
    TestPosition p("Ka1 Rd1 kh8 pa4 pd5");
    p.root->heuristics = SH_DONTLETFIGUREUNBLOCK;
    const TChessboard before = *p.root;
    EXPECT_EQ(FindPawnWinForSweepingRook(*p.root), -Sq("d5"));
    EXPECT_TRUE(SameBoardFields(before, *p.root));
    // A rook whose way up the file is blocked does not take.
    TestPosition blocked("Ka1 Rd1 Nd3 kh8 pa4 pd5");
    blocked.root->heuristics = SH_DONTLETFIGUREUNBLOCK;
    EXPECT_NE(FindPawnWinForSweepingRook(*blocked.root), -Sq("d5"));
}

TEST(FindPawnWinForSweepingRook, WritesTheFirstRookSquareWhenNotKept)
{
    TestPosition p("Ka8 Rc1 Rb2 kh8 pe5");
    p.root->officerSquaresKept = 0;
    p.root->whiteRookSquares[0] = 0;
    FindPawnWinForSweepingRook(*p.root);
    EXPECT_EQ(p.root->whiteRookSquares[0], Sq("c1"));
}

TEST(CanBlackAttackSquareWithoutMateInOne, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"NoMoveAttacksTheSquare", "Ka1 kh8", 8, "d4", false},
        {"RookAttacksIt", "Ka1 kh8 rh7", 8, "d4", true},
        // White to move passes first.
        {"AfterAWhitePass", "Ka1 kh8 rh7", 9, "d4", true},
        // Every rook move to the d-file or the fourth rank lets the queen mate on the back rank.
        {"EveryAttackAllowsMate", "Kg1 Qa1 kh8 pg7 ph7 rf8", 8, "f4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanBlackAttackSquareWithoutMateInOne(*p.root, Sq(c.square)), c.expected);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

}  // namespace
