// The black mobility family after a White pass.

#include <gtest/gtest.h>

#include "board/setup.h"
#include "heuristics/position/black_mobility.h"
#include "support/test_position.h"

TEST(BlackMobility, FiguresStuckButKingAndPawnMove)
{
    // White to move: after the pass the pinned bishop cannot move; the king and the h-pawn can.
    TestPosition p({"Ke1", "Re5", "ke8", "be7", "ph5"}, {.derive = Derive::SetUp, .halfMoves = 9});
    EXPECT_EQ(HasBlackFigureLegalMove(p.Node()), 0);
    TSquareList64 list;
    EXPECT_EQ(CountMobileBlackPieces(p.Node(), &list), 2);
    EXPECT_TRUE(list.Contains(Sq("e8")));
    EXPECT_TRUE(list.Contains(Sq("h5")));
    EXPECT_EQ(HasBlackNonPawnLegalMove(p.Node()), 1);
}

TEST(BlackMobility, APushOnlyPawnCountsOnlyWherePushesCount)
{
    // The king is boxed in by its own pawns and the knight; a5 and h7 can only push, g7 can take.
    TestPosition p({"Ka1", "Nf6", "kh8", "ph7", "pg7", "pa5"}, {.derive = Derive::SetUp, .halfMoves = 8});
    EXPECT_EQ(CountMobileBlackPieces(p.Node()), 3);
    EXPECT_EQ(CountMobileBlackPiecesNoPushes(p.Node()), 1);
    TSquareList list;
    EXPECT_EQ(CollectMobileBlackPiecesNoPushes(p.Node(), &list), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.squares[0], Sq("g7"));
    TSquareList sound;
    CollectBlackPiecesWithSoundMoveNoPushes(p.Node(), &sound);
    EXPECT_FALSE(sound.Contains(Sq("a5")));
}

TEST(BlackMobility, EnPassantCountsWithoutPushes)
{
    // After e2-e4 the d4 pawn, blocked ahead, can only take en passant.
    TestPosition p({"Ka1", "Pe2", "Pd3", "kh8", "ph7", "Ph6", "pd4"}, {.derive = Derive::SetUp, .halfMoves = 9});
    TChessboard& node = p.PlayByHand("e2", "e4", Derive::SetUp);
    EXPECT_EQ(CountMobileBlackPiecesNoPushes(node), 2);  // d4xe3 and the king's step to g8
}

TEST(BlackMobility, ASquareAlreadyListedCountsAgainButIsNotAddedTwice)
{
    TestPosition p({"Ka1", "kh8", "ph5"}, {.derive = Derive::SetUp, .halfMoves = 8});
    TSquareList64 list;
    list.Add(Sq("h5"));
    EXPECT_EQ(CountMobileBlackPieces(p.Node(), &list), 2);
    EXPECT_EQ(list.count, 2);
}

TEST(BlackMobility, TheCheckerCountsAfterAPassInCheck)
{
    // White, in check from the knight, passes; the knight counts though the rook pins it.
    TestPosition p({"Ke1", "Rd1", "kd8", "nd3"}, {.derive = Derive::SetUp, .halfMoves = 9});
    TSquareList list;
    EXPECT_EQ(CollectBlackPiecesWithSoundMove(p.Node(), &list), 2);
    EXPECT_TRUE(list.Contains(Sq("d3")));
    EXPECT_EQ(HasBlackNonKingMoveAfterPass(p.Node()), 1);
}

TEST(BlackMobility, BlackToMoveIsAnsweredOnTheNodeItself)
{
    TestPosition p({"Ka1", "kh8", "nb8"}, {.derive = Derive::SetUp, .halfMoves = 8});
    const TChessboard before = p.Node();
    EXPECT_EQ(CountMobileBlackPieces(p.Node()), 2);
    EXPECT_EQ(p.Node().halfMovesLeft, before.halfMovesLeft);
    EXPECT_EQ(HasBlackNonKingMoveAfterPass(p.Node()), 1);
}
