#include "search/quick_reply_probes.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/position_text.h"

namespace {

struct ReplyCase {
    const char* name;
    const char* pieces;  // Black to move
    uint16_t halfMoves;
    bool quickly, bySearch;
};

const ReplyCase kReplyCases[] = {
    {"Mate", "Kg6 Ra8 kh8", 4, true, true},
    {"StalemateDiffers", "Kf7 Pg6 kh8", 4, false, true},
    // Kh7 is met by Rh1 mate.
    {"OnlyReplyMatedInOne", "Kf7 Rb1 kh8", 2, true, true},
    {"KnightCannotMate", "Kf7 Nb1 kh8", 4, false, false},
    // After Kh7 or Kg8 White mates in two.
    {"MateInTwoAfterEachReply", "Kf6 Rb1 kh8", 4, true, true},
    // Ten half-moves are probed as three after each reply.
    {"NoQuickMateAfterSomeReply", "Ke5 Ra1 kh8", 10, false, false},
    {"DeepNodeCutToThree", "Kg6 Rb1 kh8 pa7", 10, true, true},
};

class AreAllBlackRepliesMatedTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(AreAllBlackRepliesMatedTest, ProbesEachReply)
{
    const ReplyCase& c = GetParam();
    TextPosition p(c.pieces, c.halfMoves);
    const TChessboard before = *p.root;
    EXPECT_EQ(AreAllBlackRepliesMatedQuickly(*p.root), c.quickly);
    EXPECT_EQ(AreAllBlackRepliesMatedBySearch(*p.root), c.bySearch);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, AreAllBlackRepliesMatedTest, testing::ValuesIn(kReplyCases),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
