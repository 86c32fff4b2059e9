// The white candidate lists of the verdict's deep register probe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/movegen.h"
#include "heuristics/verdicts/verdict_candidates.h"
#include "support/notation.h"
#include "support/test_position.h"

TEST(KeepCapturesOfActiveOfficers, KeepsCapturesOfOfficersNearTheKingInOrder)
{
    // Rook f3 and knight e6 bear on the king's area; the bishop a2 does not, a pawn or an empty
    // square never counts.
    const TChessboard b = BoardOf("Kh1 Qd5 ba2 rf3 ne6 pd7 kg8");
    TMove list[] = {MoveFromText("d5a2"), MoveFromText("d5f3"), MoveFromText("d5d7"), MoveFromText("d5e6"),
        MoveFromText("d5g5")};
    const uint8_t kept = KeepCapturesOfActiveOfficers(b, list, 5);
    EXPECT_EQ(MoveTexts(list, kept), (std::vector<std::string>{"d5f3", "d5e6"}));
}

TEST(KeepWhiteKingMovesToDistanceTwo, KeepsOnlyStepsTwoAwayInOrder)
{
    const TChessboard b = BoardOf("Ke4 ke7");
    TMove all[16];
    const uint8_t n = GenerateWhiteKingMoves(b, b.whiteKingFile, b.whiteKingRank, all);
    std::vector<std::string> expected;
    for (uint8_t i = 0; i < n; ++i)
        if (KingDistance(all[i].to, b.BlackKingSquare()) == 2)
            expected.push_back(MoveTexts(&all[i], 1)[0]);
    TMove moves[16];
    const uint8_t kept = KeepWhiteKingMovesToDistanceTwo(b, moves);
    EXPECT_EQ(MoveTexts(moves, kept), expected);
    EXPECT_EQ(kept, 3);  // d5, e5, f5
}
