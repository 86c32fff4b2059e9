/*
 * Checks helpers that place the white king and prepare a snake record, on small hand-made boards.
 * The step functions may move the white king and nothing else, while the snake builder must leave
 * the position alone and report through the snake and region records. Each row starts from a fresh
 * board, so no row depends on an earlier one.
 */
#include "heuristics/setup/king_placement.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/test_position.h"

TEST(FindWhiteKingTriangleSquare, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;  // null: none
    };
    const Case cases[] = {
        // Four squares apart: no scan at all.
        {"KingsTooFarApart", "Ka1 ke5", nullptr},
        {"FirstQualifyingSquareFileByFile", "Ka1 kd4", "a8"},
        // The rook covers the b-file and the eighth rank.
        {"AttackedSquaresDoNotQualify", "Ka1 kd4 rb8", "h1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(FindWhiteKingTriangleSquare(board), c.square ? Sq(c.square) : kNoSquare);
    }
}

// The rows fix the search order: file by file, ranks upwards. From e1 the king goes to d1; when
// the rook on d8 covers d1 and d2, e2 comes next. Stepping away asks for more than leaving: each
// neighbour of e1 is e2 or touches it, so that row fails and the king stays.
TEST(StepWhiteKingAside, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool away;  // StepWhiteKingAwayFrom, else StepWhiteKingOffSquare
        const char* square;
        bool answer;
        const char* king;  // where the king stands afterwards
    };
    const Case cases[] = {
        {"OffWithTheKingElsewhere", "Ke1 ke8", false, "d4", true, "e1"},
        {"OffToTheFirstFreeNeighbour", "Ke1 ke8", false, "e1", true, "d1"},
        {"OffAvoidsAttackedSquares", "Ke1 ke8 rd8", false, "e1", true, "e2"},
        {"OffWithoutAFreeNeighbour", "Ka1 Na2 Nb1 Nb2 kh8", false, "a1", false, "a1"},
        {"AwayWhenAlreadyAway", "Ke1 ke8", true, "e3", true, "e1"},
        {"AwayFromTheSquare", "Ke2 ke8", true, "e3", true, "d1"},
        {"AwayWithoutASquare", "Ke1 ke8", true, "e2", false, "e1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces);
        TChessboard expected = board;
        const Square target = Sq(c.square);
        const bool answer = c.away ? StepWhiteKingAwayFrom(board, FileOf(target), RankOf(target))
                                   : StepWhiteKingOffSquare(board, FileOf(target), RankOf(target));
        EXPECT_EQ(answer, c.answer);
        // Only the two squares and the king's coordinates change.
        const Square king = Sq(c.king);
        // Clearing comes before placing because both writes hit the same square in the rows where
        // the king stays; the other way round the expected board would lose its king.
        expected.squares[expected.WhiteKingSquare()] = 0;
        expected.squares[king] = WHITE_KING;
        expected.whiteKingFile = FileOf(king);
        expected.whiteKingRank = RankOf(king);
        EXPECT_TRUE(SameBoardFields(board, expected));
    }
}

TEST(BuildSnakeRegionAndRoute, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        // Entry 0 is pendulum square 2, entry 1 pendulum square 1, entry 2 the approach square and
        // entry 3 the turn-back square. Entry 0 may not be null, since it is also the board index
        // for the piece code.
        const char* given[4];   // null: missing
        const char* result[4];  // null: none; result[0] null means no snake
    };
    const Case cases[] = {
        // The approach square next to pendulum square 2: the pendulum squares change places.
        {"PendulumSquaresSwapped", "Kb1 kd1 bd6", {"d6", "c7", "e5", "e5"}, {"c7", "d6", "e5", nullptr}},
        {"PendulumPieceAloneReachesPendulum1", "Kb1 kd1 bd6", {"d6", "c5", "b4", "b4"}, {"d6", "c5", "b4", nullptr}},
        {"AnotherBlackManReachesPendulum1", "Kb1 kd1 bd6 na6", {"d6", "c5", "b4", "b4"}, {nullptr}},
        // The bishop's one free square becomes pendulum square 1.
        {"MissingPendulum1Found", "Kb1 kd1 bh8 pf6", {"h8", nullptr, "f8", "f8"}, {"h8", "g7", "f8", nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 21});
        const TChessboard before = *p.root;
        TSeaSnakeRecord snake{{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, kNoSquare};
        for (int i = 0; i < 4; ++i)
            if (c.given[i])
                snake.squares[i] = Sq(c.given[i]);
        snake.pieceCode = p.root->squares[snake.squares[0]];
        TSnakeRegionRecord region{};
        TSquareList stored;
        // The region and the other two lists start empty, so a7 in the region afterwards can only
        // come from this argument.
        stored.Add(Sq("a7"));
        RouteCache routes;
        BuildSnakeRegionAndRoute(*p.root, region, snake, TSquareList{}, TSquareList{}, stored, routes);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
        if (!c.result[0]) {
            // A rejected snake is recognised by its missing pendulum square 2. In that row the
            // knight on a6 also reaches c5, so the bishop is not alone in going there.
            EXPECT_EQ(snake.squares[kSnakePendulum2], kNoSquare);
            continue;
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(SquareName(snake.squares[i]), c.result[i]) << i;
        EXPECT_TRUE(region.squares.SameSquares(stored));
        // The table builder writes the king's step into the turn-back square; without a problem
        // it stores no region, so there is no step and no route.
        EXPECT_EQ(snake.squares[kSnakeTurnBack], kNoSquare);
        EXPECT_EQ(region.routeLength, 0);
    }
}

TEST(BuildSnakeRegionAndRoute, NoRouteWithoutTurnBackSquare)
{
    TestPosition p("Kb1 kd1 bd6", {.halfMoves = 21});
    TSeaSnakeRecord snake{{Sq("d6"), Sq("c7"), Sq("a4"), kNoSquare}, BLACK_BISHOP};
    TSnakeRegionRecord region{};
    // A stale length: starting from 0, the check below would pass even if the call never reset it.
    region.routeLength = 9;
    RouteCache routes;
    BuildSnakeRegionAndRoute(*p.root, region, snake, TSquareList{}, TSquareList{}, TSquareList{}, routes);
    // The missing turn-back square costs the route only; the snake itself survives.
    EXPECT_EQ(snake.squares[kSnakePendulum2], Sq("d6"));
    EXPECT_EQ(region.routeLength, 0);
}
