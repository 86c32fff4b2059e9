/*
 * Checks whether pawns stand inside a rectangle of squares, and whether a white pawn just below a
 * square is alone with nothing to take. Boards are built from piece text, while the functions take
 * files and ranks as separate numbers counted from zero.
 */
#include "heuristics/position/pawn_rectangle.h"

#include <gtest/gtest.h>

#include "heuristics/position/lone_pawn_tests.h"
#include "support/notation.h"
#include "support/test_position.h"

TEST(IsWhitePawnInRectangle, OnePawnOrAScan)
{
    struct Case {
        const char* name;
        const char* pieces;
        // Both limits belong to the rectangle: 1, 1 to 3, 3 runs from b2 to d4, so pawns on b2 and
        // d4 are inside and one on e3 is outside.
        int firstFile, firstRank, lastFile, lastRank;
        bool expected;
    } cases[] = {
        {"NoPawns", "Kh1 kh8 pc3", 0, 0, 7, 7, false},
        {"OnePawnInside", "Kh1 kh8 Pc3", 1, 1, 3, 3, true},
        {"OnePawnOutside", "Kh1 kh8 Pe3", 1, 1, 3, 3, false},
        {"SecondPawnInside", "Kh1 kh8 Pe3 Pb2", 1, 1, 3, 3, true},
        {"BothOutside", "Kh1 kh8 Pe3 Pb5", 1, 1, 3, 3, false},
        {"CornerOfRectangle", "Kh1 kh8 Pe3 Pd4", 1, 1, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(IsWhitePawnInRectangle(b, c.firstFile, c.firstRank, c.lastFile, c.lastRank), c.expected);
    }
}

TEST(IsBlackPawnInRectangle, RanksRunToTheSeventh)
{
    const TChessboard b = BoardOf("Kh1 kh8 pc7 Pe5");
    EXPECT_TRUE(IsBlackPawnInRectangle(b, 2, 3, 2));
    EXPECT_FALSE(IsBlackPawnInRectangle(b, 3, 0, 7));
    // The rectangle spans the whole board, so only the pawn's colour can make the answer false.
    EXPECT_FALSE(IsBlackPawnInRectangle(BoardOf("Kh1 kh8 Pc7"), 0, 0, 7));
}

TEST(IsLoneWhitePawnBelow, PawnWithoutNeighboursOrTargets)
{
    struct Case {
        const char* name;
        const char* pieces;
        // The square directly above the pawn: d5 asks about a pawn on d4, and one on d3 is too
        // low. A bishop on c5 could be taken and spoils the answer; one on d5 only blocks the pawn
        // and does not.
        const char* square;
        bool expected;
    } cases[] = {
        {"LonePawn", "Kh1 kh8 Pd4", "d5", true},
        {"NoPawnBelow", "Kh1 kh8 Pd3", "d5", false},
        {"WhitePieceBeside", "Kh1 kh8 Pd4 Ne4", "d5", false},
        {"BlackPieceToTake", "Kh1 kh8 Pd4 bc5", "d5", false},
        {"BlackPieceAboveDoesNotCount", "Kh1 kh8 Pd4 bd5", "d5", true},
        {"EdgePawn", "Kh1 kh8 Pa4", "a5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        const Square s = Sq(c.square);
        EXPECT_EQ(IsLoneWhitePawnBelow(b, FileOf(s), RankOf(s)), c.expected);
    }
}
