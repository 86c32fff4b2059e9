#include "search/probes/single_reply_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "heuristics/verdicts/check_sequence_probes.h"
#include "support/test_position.h"

namespace {

struct ChainCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    uint16_t bound;
    bool screened;    // IsMateByForcingChecks
    bool unscreened;  // the same chain without the screens and the capture rule
};

const ChainCase kChainCases[] = {
    // Ra8 mates: no escape at all.
    {"CheckWithoutEscape", "Kb1 Ra1 kh8 pg7 ph7", 3, 7, true, true},
    {"OneHalfMoveIsTooFew", "Kb1 Ra1 kh8 pg7 ph7", 1, 7, false, false},
    {"BoundOfOneIsTooFew", "Kb1 Ra1 kh8 pg7 ph7", 3, 1, false, false},
    // Bg7+ is a double check whose only escape, Kxg7, takes the checker; Qe6 then mates.
    {"OnlyEscapeTakesTheChecker", "Kb1 Ra8 Bf8 kh8 ph7 rc7 na7 Qe6", 3, 7, false, true},
    // Rd8+ can be taken by the rook on a8, after which Rxd8 mates: the screen drops the check.
    {"CheckerBlackCanTake", "Kg1 Rd2 Rd1 kh8 ra8 pg7 ph7", 3, 7, false, true},
};

class IsMateByForcingChecksTest : public testing::TestWithParam<ChainCase> {};

}  // namespace

TEST_P(IsMateByForcingChecksTest, Answers)
{
    const ChainCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .task = c.halfMoves});
    const TChessboard before = p.Node();
    EXPECT_EQ(IsMateByForcingChecks(p.Node(), c.bound), c.screened);
    EXPECT_EQ(ForcesMateBySingleReplyChecks(p.Node(), c.bound), c.screened);
    EXPECT_EQ((ForcedMateByChecks<false, false>(p.Node(), c.bound)), c.unscreened);
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
}

INSTANTIATE_TEST_SUITE_P(SingleReplyChecks, IsMateByForcingChecksTest, testing::ValuesIn(kChainCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IsMateByForcingChecksNext, AcceptsAMateInOneAtTheEndOfTheChain)
{
    // With one half-move the chain's loop has no room, but a deeper level still takes the mate.
    TestPosition p("Kb1 Ra1 kh8 pg7 ph7", {.halfMoves = 1, .task = 1});
    EXPECT_TRUE(IsMateByForcingChecksNext(p.Node(), 1));
    EXPECT_FALSE(IsMateByForcingChecks(p.Node(), 1));
}
