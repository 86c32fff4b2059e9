#include "heuristics/position/king_escape_tests.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

TEST(ScoreSquareAgainstBlackKing, Cases)
{
    struct Case {
        const char* king;
        const char* square;
        uint8_t expected;
    };
    const Case cases[] = {
        {"ke5", "e7", 24},
        {"ke5", "e5", 255},
        {"ke5", "e3", 0},
        {"ke5", "a3", 8},
        {"kg7", "f6", 0},
        {"kg7", "e6", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.king) + " " + c.square);
        const TChessboard b = BoardOf(std::string("Ka1 ") + c.king);
        EXPECT_EQ(ScoreSquareAgainstBlackKing(b, FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.expected);
    }
}

TEST(CountListedLowSquaresNearBlackKing, OnlySquaresUpToSixteenWithTheSquareBelowNearTheKing)
{
    const TChessboard b = BoardOf("Kh8 kb1");
    TSquareList list;
    for (const char* s : {"a1", "b2", "d2", "a3", "e2", "c3"})
        list.Add(Sq(s));
    // b2 (b1 below), d2 (d1) and a3 (a2, square 16) count; a1 has nothing below, e2's e1 is three
    // steps away and c3 lies above 16.
    EXPECT_EQ(CountListedLowSquaresNearBlackKing(b, list), 3);
}

TEST(CanBlackKingEscapeInSteps, OpenBoardAndNet)
{
    TestPosition open("Ka1 ke5", {.halfMoves = 9});
    EXPECT_TRUE(CanBlackKingEscapeInSteps(*open.root, 1, 4, 4));
    EXPECT_TRUE(CanBlackKingEscapeInSteps(*open.root, 2, 4, 4));
    // Two rooks hold the black king on the eighth rank and a queen covers the seventh.
    TestPosition net("Ka1 Ra7 Qb6 kh8", {.halfMoves = 9});
    EXPECT_FALSE(CanBlackKingEscapeInSteps(*net.root, 1, 7, 7));
}

TEST(CanBlackKnightHitSquare, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        // The knight on e5 checks from d3 or f3: from d3 it forks b4, from f3 it forks h2.
        {"ForkFromD3", "Ke1 Rb4 kh8 ne5", "b4", true},
        {"ForkFromF3", "Ke1 Qh2 kh8 ne5", "h2", true},
        {"LandingSquareTaken", "Ke1 Rb4 Bf1 kh8 ne5", "b4", false},
        {"CheckingSquareItselfIsNoFork", "Ke1 kh8 ne5", "f3", false},
        {"SquareHoldsAWhiteKnight", "Ke1 kh8 ne5 Nc3", "c3", false},
        {"EvenDistanceButNoJump", "Ke1 kh8 ne5", "c3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(CanBlackKnightHitSquare(*p.root, Sq(c.square)), c.expected);
    }
}

TEST(IsWhiteKingNeighbourUnattackedByWhite, TheKingsOwnReachDoesNotCount)
{
    TestPosition covered("Ka1 Rc2 Rb3 kh8", {.halfMoves = 9});
    const TChessboard before = *covered.root;
    EXPECT_FALSE(IsWhiteKingNeighbourUnattackedByWhite(*covered.root));
    EXPECT_TRUE(SameBoardFields(*covered.root, before));
    TestPosition open("Ka1 Rc2 kh8", {.halfMoves = 9});
    EXPECT_TRUE(IsWhiteKingNeighbourUnattackedByWhite(*open.root));  // b1 is free
}

TEST(CountBlackKingFlightsAfterMove, CountsWithTheKingLifted)
{
    TestPosition p("Ka1 Rb1 kh8", {.halfMoves = 9});
    const TChessboard before = *p.root;
    // After Rg1 only h7 is left: g8 and g7 lie on the rook's file.
    EXPECT_EQ(CountBlackKingFlightsAfterMove(*p.root, MoveFromText("b1g1")), 1);
    EXPECT_EQ(CountBlackKingFlightsAfterMove(*p.root, MoveFromText("b1b2")), 3);
    EXPECT_TRUE(SameBoardFields(*p.root, before));
}

TEST(DoesBlackHoldOut, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMovesLeft;
        int halfMoves;
        bool expected;
    };
    const Case cases[] = {
        {"NoWhiteCheckAtAll", "Ka1 kh8", 9, 1, true},
        {"StalematedBlack", "Kb6 Qc7 ka8", 8, 2, true},
        {"MatedBlack", "Kb6 Qb7 ka8", 8, 2, false},
        // Qc8 mates.
        {"MateByACheck", "Kb6 Qc5 ka8", 9, 3, false},
        // Rb8 is taken by the rook, Rxh7 by the king: no check is worth following.
        {"EveryCheckTaken", "Ka1 Rb7 kh8 rd8 pg7 ph7", 9, 3, true},
        {"NoHalfMoveLeft", "Ka1 kh8", 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMovesLeft});
        const TChessboard before = *p.root;
        EXPECT_EQ(DoesBlackHoldOut(*p.root, c.halfMoves), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}
