#include "search/black_saving_moves.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/position_text.h"

namespace {

struct SavingCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // odd: White passes first
    uint8_t count;
};

const SavingCase kSavingCases[] = {
    {"CappedAtTwo", "Ka1 kh8 rc6 bd6 ne6", 4, 2},
    // The king's only move, Kh7, walks into Rh1 mate; a pawn never counts.
    {"KingIntoMateInOneDoesNotCount", "Kf7 Rb1 kh8 pa6", 4, 0},
    {"KingWithSafeMoveCounts", "Kf7 Nb1 kh8", 4, 1},
    {"WhitePassesFirst", "Kf7 Nb1 kh8", 5, 1},
    // White is in check from the knight on d2 and passes: the knight counts at once, the king
    // as well.
    {"CheckerCountsAfterPassInCheck", "Kb1 Bh2 kh8 nd2", 5, 2},
    {"TooFewHalfMovesAnswerTheCap", "Kf7 Rb1 kh8", 0, 2},
    {"WhiteWithoutRoomToAnswerAnswersTheCap", "Kf7 Rb1 kh8", 1, 2},
};

class CountBlackPiecesWithSafeMoveTest : public testing::TestWithParam<SavingCase> {};

TEST_P(CountBlackPiecesWithSafeMoveTest, CountsPiecesWithASavingMove)
{
    const SavingCase& c = GetParam();
    TextPosition p(c.pieces, c.halfMoves);
    const TChessboard before = *p.root;
    EXPECT_EQ(CountBlackPiecesWithSafeMove(*p.root), c.count);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, CountBlackPiecesWithSafeMoveTest, testing::ValuesIn(kSavingCases),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
