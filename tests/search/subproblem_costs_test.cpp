#include "search/subproblem_costs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "problems/chess_problem.h"
#include "support/test_position.h"

namespace {

TBoardSquares SquaresOf(const TChessboard& board)
{
    TBoardSquares squares;
    std::copy(std::begin(board.squares), std::end(board.squares), squares.begin());
    return squares;
}

// One position stored with cost 40 under set 0x4, key -3; then looked up.
struct CostCase {
    const char* name;
    const char* pieces;  // the position looked up
    uint32_t set;
    int32_t key;
    bool counted;
    bool hit;
};

// How gtest shows the case in failure messages.
void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

constexpr const char* kStored = "Kf6 Ra1 kh8";

const CostCase kCostCases[] = {
    {"Hit", kStored, 0x4, -3, false, true},
    {"HitCounted", kStored, 0x4, -3, true, true},
    {"OtherSet", kStored, 0x8, -3, false, false},
    {"OtherKey", kStored, 0x4, 3, true, false},
    // Set and key swapped: the pair is ordered, not summed.
    {"SwappedPair", kStored, static_cast<uint32_t>(-3), 4, false, false},
    {"OtherPosition", "Kf6 Ra2 kh8", 0x4, -3, false, false},
};

class LookupSubproblemCostTest : public testing::TestWithParam<CostCase> {};

TEST_P(LookupSubproblemCostTest, CreditsTheStoredCountOnAHit)
{
    const CostCase& c = GetParam();
    TChessProblem problem;
    TestPosition stored(kStored, {.halfMoves = 5}), asked(c.pieces, {.halfMoves = 5});
    problem.m_mapSubproblemCosts[SubproblemCostKey(0x4, -3)][SquaresOf(*stored.root)] = 40;
    problem.m_ullPositionCount = 1000;
    problem.m_ullNodeCount = 2000;
    // The half-moves do not matter.
    for (const uint16_t halfMoves : {uint16_t{5}, uint16_t{11}}) {
        const bool hit = c.counted ? LookupSubproblemCostCounted(problem, halfMoves, *asked.root, c.set, c.key)
                                   : LookupSubproblemCost(problem, halfMoves, *asked.root, c.set, c.key);
        EXPECT_EQ(hit, c.hit);
    }
    // Each hit credits again.
    EXPECT_EQ(problem.m_ullPositionCount.load(), c.hit ? 1080u : 1000u);
    EXPECT_EQ(problem.m_ullNodeCount.load(), c.hit && c.counted ? 2080u : 2000u);
}

INSTANTIATE_TEST_SUITE_P(Search, LookupSubproblemCostTest, testing::ValuesIn(kCostCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LookupSubproblemCost, MissLeavesAnEmptyEntryForANewPair)
{
    TChessProblem problem;
    TestPosition position(kStored, {.halfMoves = 5});
    EXPECT_FALSE(LookupSubproblemCost(problem, 5, *position.root, 0x10, 9));
    ASSERT_EQ(problem.m_mapSubproblemCosts.size(), 1u);
    const auto it = problem.m_mapSubproblemCosts.find(SubproblemCostKey(0x10, 9));
    ASSERT_NE(it, problem.m_mapSubproblemCosts.end());
    EXPECT_TRUE(it->second.empty());
    EXPECT_EQ(problem.m_ullPositionCount.load(), 0u);
}

}  // namespace
