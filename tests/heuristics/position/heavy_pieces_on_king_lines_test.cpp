/*
 * Checks how many white rooks and queens bear on the lines around the black king, running every
 * table row twice: once with officer squares kept on the board and once without. Both runs must
 * give the same count.
 */
#include "heuristics/position/candidate_position_tests.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

namespace {

struct HeavyCase {
    const char* name;
    const char* pieces;
    uint8_t count;
};

// On b2 the queen is three steps from e5 and needs c3 and d4 empty.
const HeavyCase kHeavyCases[] = {
    {"NoRookNoQueen", "Ka1 Bb2 ke5", 0},
    {"QueenThreeAwayOnAClearDiagonal", "Ka1 Qb2 ke5", 1},
    {"QueenThreeAwayBehindAPiece", "Ka1 Qb2 Nc3 ke5", 0},
    {"QueenTwoAway", "Ka1 Qc3 ke5", 1},
    {"QueenTooFarOffTheLines", "Ka1 Qa4 ke5", 0},
    {"RookOnANeighbourFileWithAClearRun", "Ka1 Rd1 ke5", 1},
    {"RookOnANeighbourFileBlocked", "Ka1 Rd1 Pd3 ke5", 0},
    {"RookOnANeighbourRankWithAClearRun", "Ka1 Ra6 ke5", 1},
    {"RookFarFromBothLines", "Kh1 Ra1 ke5", 0},
    {"RooksAndQueenTogether", "Kh1 Rd1 Ra6 Qc3 ke5", 3},
};

// The cached officer squares and the board scan count alike.
TEST(CountHeavyPiecesOnBlackKingLines, AnswersTheTable)
{
    for (const HeavyCase& c : kHeavyCases)
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (kept ? " cached" : " scanned"));
            const TChessboard board = BoardOf(c.pieces, {.keepOfficers = kept});
            // Without this check both passes could take the same counting path unnoticed.
            ASSERT_EQ(board.officerSquaresKept != 0, kept);
            EXPECT_EQ(CountHeavyPiecesOnBlackKingLines(board), c.count);
        }
}

}  // namespace
