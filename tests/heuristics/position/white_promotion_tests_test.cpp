#include "heuristics/position/white_promotion_tests.h"

#include <gtest/gtest.h>

#include "heuristics/position/black_king_ring_counts.h"
#include "heuristics/position/promotion_tests.h"
#include "support/test_position.h"

TEST(IsWhitePawnOnSeventhUnstoppable, AsksTheKingThenTheFigures)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"OnlyPawnsKingFar", "Kh1 Pb7 kh8 pa5", true},
        {"KingWithinTwoAboveTheFifthRank", "Kh1 Pb7 kc6 pa5", false},
        {"KingWithinTwoBelow", "Kh1 Pb7 kc5 pa5", true},
        {"RookOnThePromotionFile", "Kh1 Pb7 kh8 rb2", false},
        {"KnightGuardingNothing", "Kh1 Pb7 kh8 nh3", true},
        {"KnightGuardingThePawn", "Kh1 Pb7 kh8 nd6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(IsWhitePawnOnSeventhUnstoppable(b, Sq("b7")), c.expected);
        EXPECT_EQ(HasUnstoppableWhitePawnOnSeventh(b), c.expected);
    }
}

TEST(CanWhitePawnPromoteOnUnguardedSquare, IgnoresPinsButNotGuards)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"PinnedOnItsRank", "Kh7 Pg7 ra7 kc5", true},
        {"PromotionSquareGuarded", "Kh7 Pg7 ra8 kc5", false},
        {"NextToTheBlackKing", "Kh1 Pg7 kf7", false},
        {"CaptureOntoAFreeSquare", "Kh1 Pg7 ng8 rh8 kc5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(CanWhitePawnPromoteOnUnguardedSquare(b), c.expected);
    }
}

TEST(CanBlackPieceStopWhitePawnOnSeventh, TakesThePawnByItsMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* piece;
        bool expected;
    } cases[] = {
        {"RookUpTheFile", "Kh1 Pb7 rb2 kh8", "b2", true},
        {"RookBlocked", "Kh1 Pb7 Pb5 rb2 kh8", "b2", false},
        {"KnightJump", "Kh1 Pb7 nd6 kh8", "d6", true},
        {"BishopDiagonal", "Kh1 Pb7 ba8 kh8", "a8", true},
        {"KingNextToAnUncoveredPawn", "Kh1 Pb7 kc8", "c8", true},
        {"KingNextToACoveredPawn", "Kh1 Pb7 Ba6 kc8", "c8", false},
        {"BlackPawn", "Kh1 Pb7 pa8 kh8", "a8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(CanBlackPieceStopWhitePawnOnSeventh(b, Sq(c.piece)), c.expected);
    }
}

TEST(CanBlackPieceCoverPromotionSquare, ComesToGuardAFreeSquare)
{
    TChessboard comes = BoardOf("Kh1 Pb7 rh2 kh5");
    EXPECT_TRUE(CanBlackPieceCoverPromotionSquare(comes, Sq("h2")));
    // Already guarded: passed over.
    TChessboard guarded = BoardOf("Kh1 Pb7 rh2 rh8 kh5");
    EXPECT_FALSE(CanBlackPieceCoverPromotionSquare(guarded, Sq("h2")));
    TChessboard blocked = BoardOf("Kh1 Pb7 Nb8 rh2 kh5");
    EXPECT_FALSE(CanBlackPieceCoverPromotionSquare(blocked, Sq("h2")));
}

TEST(MinWhitePawnPromotionDistance, AddsTwoForABlockedFile)
{
    EXPECT_EQ(MinWhitePawnPromotionDistance(BoardOf("Kh1 Pe4 pe6 kh8")), 6);
    EXPECT_EQ(MinWhitePawnPromotionDistance(BoardOf("Kh1 Pe4 pe6 pd6 kh8")), 4);
    EXPECT_EQ(MinWhitePawnPromotionDistance(BoardOf("Kh1 Pe4 Pa6 pe6 kh8")), 2);
    EXPECT_EQ(MinWhitePawnPromotionDistance(BoardOf("Kh1 kh8 pe6")), kNoWhitePawnDistance);
}

TEST(HasBlackFigureBesidesNewPromotion, SkipsTheFigureJustPromoted)
{
    TChessboard promoted = BoardOf("Kh1 qe1 ka8", {.halfMoves = 7, .task = 9});
    promoted.lastMove = MoveFromText("e2e1=12");
    EXPECT_FALSE(HasBlackFigureBesidesNewPromotion(promoted));
    TChessboard plain = promoted;
    plain.lastMove = MoveFromText("e2e1");
    EXPECT_TRUE(HasBlackFigureBesidesNewPromotion(plain));
    TChessboard two = BoardOf("Kh1 qe1 nb8 ka8", {.halfMoves = 7, .task = 9});
    two.lastMove = MoveFromText("e2e1=12");
    EXPECT_TRUE(HasBlackFigureBesidesNewPromotion(two));
    EXPECT_FALSE(HasBlackFigureBesidesNewPromotion(BoardOf("Kh1 ka8 pa7", {.halfMoves = 7, .task = 9})));
}

TEST(FindMostAdvancedWhitePawn, TakesTheHighestSquare)
{
    EXPECT_EQ(FindMostAdvancedWhitePawn(BoardOf("Kh1 Pa7 Ph6 kh8")), 48);
    EXPECT_EQ(FindMostAdvancedWhitePawn(BoardOf("Kh1 Pb7 Pg7 kd8")), Sq("g7"));
    EXPECT_EQ(FindMostAdvancedWhitePawn(BoardOf("Kh1 kh8")), kNoSquare);
}

TEST(CountWhitePawnsInWideKingBox, ReachesThreeFilesAndThreeRanksBelow)
{
    // King on e5: files b to h, ranks 2 to 6.
    EXPECT_EQ(CountWhitePawnsInWideKingBox(BoardOf("Ka1 Pb2 Ph6 Pa4 Pe7 ke5")), 2);
    // King on e8: ranks 5 to 7.
    EXPECT_EQ(CountWhitePawnsInWideKingBox(BoardOf("Ka1 Pe4 Pe5 Pe7 ke8")), 2);
}
