/*
 * Runs FindSplitBlackPawnFiles over small positions, each time with and without an output array,
 * and expects the same answer from both calls. The first case succeeds; the others alter a piece
 * or two of it, or the kept flag, and must be refused.
 */
#include "heuristics/ordering/split_pawn_files.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

namespace {

TEST(FindSplitBlackPawnFiles, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool kept;
        bool expected;
        int a, b;
    };
    const Case cases[] = {
        {"DoubledPairAndFurtherPawn", "Ke1 Ra1 kh8 pc2 pc3 pg4", true, true, 2, 6},
        {"SecondPawnAboveThirdRank", "Ke1 Ra1 kh8 pc2 pc4 pg4", true, false, 0, 0},
        {"OnlyTwoBlackPawns", "Ke1 Ra1 kh8 pc2 pc3", true, false, 0, 0},
        {"OfficerSquaresNotKept", "Ke1 Ra1 kh8 pc2 pc3 pg4", false, false, 0, 0},
        {"RookOffTheFirstRank", "Ke1 Ra2 kh8 pc2 pc3 pg4", true, false, 0, 0},
        {"BlackPawnOnNeighbourFileLow", "Ke1 Ra1 kh8 pc2 pc3 pd3 pg4", true, false, 0, 0},
        {"BlackKingNotAboveWhiteKing", "Ke5 Ra1 kh5 pc2 pc3 pg4", true, false, 0, 0},
        {"FurtherPawnBesideItsNeighbour", "Ke1 Ra1 kh8 pc2 pc3 pg4 ph5", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        if (!c.kept)
            node.officerSquaresKept = 0;
        // 99 is no file number, so files[0] still holding it shows that a refusal leaves the array
        // alone. Success overwrites it with 2 and 6, the c and g files counted from 0.
        uint8_t files[2] = {99, 99};
        EXPECT_EQ(FindSplitBlackPawnFiles(node, files), c.expected);
        EXPECT_EQ(FindSplitBlackPawnFiles(node), c.expected);
        if (c.expected) {
            EXPECT_EQ(files[0], c.a);
            EXPECT_EQ(files[1], c.b);
        } else {
            EXPECT_EQ(files[0], 99);
        }
    }
}

}  // namespace
