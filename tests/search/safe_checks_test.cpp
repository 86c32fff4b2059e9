#include "search/safe_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/position_text.h"

namespace {

struct SafeCheckCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // even: Black to move, which first passes
    bool safe;
};

const SafeCheckCase kSafeCheckCases[] = {
    {"NoCheckingMove", "Ka1 Pa2 kh8", 3, false},
    // Ra8+ is taken by the rook on d8, Rh7+ by the king.
    {"EveryCheckTakenOff", "Ka1 Ra7 kh8 rd8", 3, false},
    // Rh7+ stands next to the king, covered by the white king.
    {"AdjacentCheckCovered", "Kg6 Ra7 kh8 rd8", 3, true},
    {"FarCheckNobodyTakes", "Ka1 Rb7 kh8", 3, true},
    {"BlackPassesFirst", "Kg6 Ra7 kh8 rd8", 4, true},
    {"BlackPassesFirstNoSafeCheck", "Ka1 Ra7 kh8 rd8", 4, false},
    // Black to move in check cannot pass: no answer but false, and no endless pass.
    {"BlackInCheckToMove", "Kg6 Ra8 kh8", 4, false},
    {"BlackToMoveWithoutWhiteMoveLeft", "Kg6 Ra7 kh8 rd8", 0, false},
};

class HasWhiteSafeCheckTest : public testing::TestWithParam<SafeCheckCase> {};

TEST_P(HasWhiteSafeCheckTest, JudgesTheCheckingPiece)
{
    const SafeCheckCase& c = GetParam();
    TextPosition p(c.pieces, c.halfMoves);
    const TChessboard before = *p.root;
    EXPECT_EQ(HasWhiteSafeCheck(*p.root), c.safe);
    EXPECT_EQ(HasWhiteSafeCheckNoRepetition(*p.root), c.safe);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, HasWhiteSafeCheckTest, testing::ValuesIn(kSafeCheckCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HasWhiteSafeCheckAmongHandedMoves, JudgesOnlyHandedChecks)
{
    TextPosition p("Kg6 Ra7 kh8 rd8", 3);
    TMove handed[2] = {MakeMove(Sq("a7"), Sq("a8")), MakeMove(Sq("a7"), Sq("b7"))};
    p.Data().m_pHandedMoves = handed;
    p.Data().m_ucHandedMoveCount = 2;
    EXPECT_FALSE(HasWhiteSafeCheckAmongHandedMoves(*p.root));  // a8 is taken, b7 no check
    handed[1] = MakeMove(Sq("a7"), Sq("h7"));
    EXPECT_TRUE(HasWhiteSafeCheckAmongHandedMoves(*p.root));
    p.Data().m_pHandedMoves = nullptr;
    p.Data().m_ucHandedMoveCount = 0;
    TextPosition inCheck("Kg6 Ra8 kh8", 4);
    EXPECT_FALSE(HasWhiteSafeCheckAmongHandedMoves(*inCheck.root));
}

}  // namespace
