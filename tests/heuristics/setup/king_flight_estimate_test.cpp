/*
 * Runs EstimateBlackKingFlights on small positions with the black king on e5 and checks the
 * returned count together with two output flags. Each row gives the expected count and, for each
 * flag, either its value or -1 when the function must leave it alone.
 */
#include "heuristics/setup/king_flight_estimate.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

namespace {

struct EstimateCase {
    const char* name;
    const char* pieces;
    uint8_t flights;
    int onOneDiagonal;  // -1: not written
    int inOneRank;
};

const EstimateCase kEstimateCases[] = {
    {"LoneKing", "Ka1 ke5", 8, -1, -1},
    {"RookOnTheNextFile", "Ka1 Rd1 ke5", 5, -1, -1},
    {"BishopTwoRanksBelow", "Ka1 Be3 ke5", 6, -1, -1},
    {"TwoFlightsOnADiagonal", "Ka1 ke5 pd4 pd5 pe4 pe6 pf5 pf6", 2, 1, -1},
    {"TwoFlightsOnARank", "Ka1 ke5 pd4 pd6 pe4 pe6 pf4 pf6", 2, 0, -1},
    {"ThreeFlightsOnTheRankAbove", "Ka1 ke5 pd4 pd5 pe4 pf4 pf5", 3, -1, 1},
    {"ThreeFlightsNotOnARank", "Ka1 ke5 pd4 pd5 pe4 pf4 pf6", 3, -1, 0},
    {"QueenIsNotCounted", "Ka1 Qd4 ke5", 8, -1, -1},
    {"WhiteKingTwoFilesAway", "Kg5 ke5", 5, -1, -1},
    {"KnightJumps", "Ka1 Nc4 ke5", 7, -1, -1},
    {"PawnsBelow", "Ka1 Pd3 Pe4 ke5", 5, -1, -1},
};

TEST(EstimateBlackKingFlights, CountsTheFreeNeighbours)
{
    for (const EstimateCase& c : kEstimateCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        // 7 is neither flag value, so an output that still holds 7 after the call was left
        // unwritten.
        uint8_t d = 7, r = 7;
        EXPECT_EQ(EstimateBlackKingFlights(*p.root, d, r), c.flights);
        EXPECT_EQ(d, c.onOneDiagonal < 0 ? 7 : c.onOneDiagonal);
        EXPECT_EQ(r, c.inOneRank < 0 ? 7 : c.inOneRank);
    }
}

}  // namespace
