/*
 * Checks three small board helpers: a scan of the long diagonals for a black piece, a clamp that
 * keeps a coordinate off the edge, and a query of heuristic flags on the board. The tests are
 * independent and play no moves.
 */
#include "heuristics/position/long_diagonals.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/position/candidate_position_tests.h"
#include "support/notation.h"
#include "support/test_position.h"

TEST(FindBlackPieceOnLongDiagonal, ScansTheDiagonalOfTheSquareUpward)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        const char* expected;  // null: none
    };
    // Rows with two black pieces on the diagonal fix the scan's direction: from d4 the knight on
    // b2 is met before the bishop on g7, and from e4 the bishop on g2 before the knight on c6.
    const Case cases[] = {
        {"D4ScansA1H8FromA1", "Kh1 ka8 bg7 nb2", "d4", "b2"},
        {"WhitePiecesDoNotStopTheScan", "Kh1 Ba1 Bc3 ka8 pf6", "d4", "f6"},
        {"D4IgnoresH1A8", "Kh1 kb7 nc6", "d4", nullptr},
        {"E4ScansH1A8FromH1", "Ka1 ka8 nc6 bg2", "e4", "g2"},
        {"E4IgnoresA1H8", "Ka8 kh8 nb2 bg7", "e4", nullptr},
        {"BlackKingCounts", "Kh1 kc3 ng7", "h8", "c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(FindBlackPieceOnLongDiagonal(board, Sq(c.square)), c.expected ? Sq(c.expected) : kNoSquare);
    }
}

TEST(ClampToInnerLine, KeepsTheBoxOnTheBoard)
{
    // Only the edges move: 0 becomes 1 and 7 becomes 6, so one step either way from the result
    // stays within 0 to 7.
    const uint8_t expected[8] = {1, 1, 2, 3, 4, 5, 6, 6};
    for (uint8_t v = 0; v < 8; ++v)
        EXPECT_EQ(ClampToInnerLine(v), expected[v]) << int{v};
}

TEST(HasKingBandHeuristic, TheSurroundedHeuristicCountsOnlyWhenAsked)
{
    struct Case {
        uint32_t heuristics;
        bool withSurrounded;
        bool expected;
    };
    // The two band flags count whatever withSurrounded says; SH_ASSERTBLACKKINGSURROUNDED needs it
    // set, and an unrelated flag gives false even then.
    const Case cases[] = {
        {0, true, false},
        {SH_DONTLETKINGOUTOFBAND, false, true},
        {SH_DONTLETKINGOUTOFBAND_TWO, false, true},
        {SH_ASSERTBLACKKINGSURROUNDED, false, false},
        {SH_ASSERTBLACKKINGSURROUNDED, true, true},
        {SH_FINDFORCEDMATE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heuristics);
        TChessboard board = BoardOf("Kh1 ka8");
        board.heuristics = c.heuristics;
        EXPECT_EQ(HasKingBandHeuristic(board, c.withSurrounded), c.expected);
    }
}
