/*
 * Puts small fixed positions to IsMateInOne and checks both the answer and that the probe hands
 * the board back unchanged.
 */
#include "search/mate_in_one.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/position_text.h"

namespace {

struct MateCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* pieces;
    bool mate;
};

// BackRank and Luft differ by one pawn: with it on g7 Re8 mates, with it on g6 the king escapes to
// g7.
const MateCase kMateCases[] = {
    {"BackRank", "Ka1 Re1 kh8 pg7 ph7", true},
    {"Luft", "Ka1 Re1 kh8 pg6 ph7", false},
    {"Promotion", "Ka1 Pe7 kh8 pg7 ph7", true},
    {"KnightSmother", "Ka1 Nh6 Qe4 kh8 rg8 ph7", false},
    {"SmotheredMate", "Ka1 Ne5 kh8 rg8 pg7 ph7", true},
    // In check, only the evasions count: Re8 would mate but leaves the king in check.
    {"InCheckOnlyEvasions", "Kg1 Re1 kh8 pg7 ph7 ba7", false},
};

class IsMateInOneTest : public testing::TestWithParam<MateCase> {};

TEST_P(IsMateInOneTest, AnswersAndLeavesTheBoardAsItWas)
{
    TextPosition p(GetParam().pieces, 1);
    TChessboard& root = *p.root;
    // Copied before the call, as the probe gets the live board.
    const TChessboard before = root;
    EXPECT_EQ(IsMateInOne(root), GetParam().mate);
    EXPECT_TRUE(SameBoardFields(before, root));
}

INSTANTIATE_TEST_SUITE_P(Search, IsMateInOneTest, testing::ValuesIn(kMateCases),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
