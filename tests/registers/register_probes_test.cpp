#include "registers/register_probes.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/position_text.h"

namespace {

struct ProbeCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    bool mate;
};

const ProbeCase kProbeCases[] = {
    {"MateInOne", "Kg6 Rb1 kh8", 3, true},
    {"MateInTwo", "Kf6 Rb1 kh8", 3, true},  // 1. Kg6 Kg8 2. Rb8
    {"TooFar", "Ke4 Rb1 kh8", 3, false},
    {"OneHalfMove", "Kf6 Rb1 kh8", 1, false},
    // 1. g6 leaves Black without a move but not in check: a stalemate is no mate.
    {"StalemateIsNoMate", "Kf7 Pg5 kh8", 3, false},
};

class ProbeTemporaryRegisterTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTemporaryRegisterTest, FindsMatesWithinItsHalfMoves)
{
    TextPosition p(GetParam().pieces, GetParam().halfMoves);
    TChessboard& root = *p.root;
    const TChessboard before = root;
    EXPECT_EQ(ProbeTemporaryRegister(root), GetParam().mate);
    EXPECT_TRUE(SameBoardFields(before, root));
}

INSTANTIATE_TEST_SUITE_P(Registers, ProbeTemporaryRegisterTest, testing::ValuesIn(kProbeCases),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
