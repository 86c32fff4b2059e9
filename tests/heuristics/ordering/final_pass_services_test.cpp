// The board services the final ordering pass asks of other folders.

#include <gtest/gtest.h>

#include "heuristics/position/pawn_rectangle.h"
#include "heuristics/position/piece_lists.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

TEST(CountWhiteDiagonalMoves, Cases)
{
    const struct {
        const char* name;
        const char* pieces;
        const char* square;
        int expected;
    } cases[] = {
        {"CornerBishopOnAnEmptyDiagonal", "Ke1 Ba1 kh1", "a1", 7},
        {"WhitePieceOnTheFirstSquareGivesNone", "Ke1 Ba1 Pb2 kh1", "a1", 0},
        {"BlackPieceOnTheFirstSquareCounts", "Ke1 Ba1 pb2 kh1", "a1", 1},
        // e5 f6 and the pawn on g7; e3 f2 g1; c5 b6 a7; c3 b2 a1.
        {"FourWalksFromTheCentre", "Ke1 Bd4 kh1 pg7", "d4", 3 + 3 + 3 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountWhiteDiagonalMoves(BoardOf(c.pieces), Sq(c.square)), c.expected);
    }
}

TEST(IsBlackPawnInRectangle, Cases)
{
    const TChessboard board = BoardOf("Ke1 Pg2 kh8 pg6 ph3");
    const struct {
        int firstFile, firstRank, lastFile;
        bool expected;
    } cases[] = {
        {6, 5, 6, true},   // g6
        {6, 6, 6, false},  // g7 alone
        {7, 2, 7, true},   // h3
        {7, 3, 7, false},  // h3 lies below the range
        {0, 0, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstFile << c.firstRank << c.lastFile);
        EXPECT_EQ(IsBlackPawnInRectangle(board, c.firstFile, c.firstRank, c.lastFile), c.expected);
    }
}

}  // namespace
