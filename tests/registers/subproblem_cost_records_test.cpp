// The cost records of the defence analysis live beside the temporary register; their failed
// allocations are tested here, where allocations can be made to fail.

#include <gtest/gtest.h>

#include "platform/failed_allocations.h"
#include "problems/chess_problem.h"
#include "registers/register_test_support.h"
#include "search/subproblem_costs.h"
#include "support/test_position.h"

namespace {

TBoardSquares SquaresOf(const TChessboard& node)
{
    TBoardSquares squares;
    std::copy(std::begin(node.squares), std::end(node.squares), squares.begin());
    return squares;
}

}  // namespace

// A record is the growth of the cost counter since the stamp; none when it did not grow; a later
// record of the same position overwrites the earlier one.
TEST(StoreSubproblemCost, RecordsTheGrowthSinceTheStamp)
{
    TChessProblem problem;
    TestPosition position("Ka1 Re1 kh8", {.halfMoves = 3});
    problem.m_ullNodeCount = 40;
    problem.StoreSubproblemCost(3, *position.root, 0, 0, 40);
    EXPECT_TRUE(problem.m_mapSubproblemCosts.empty());
    problem.StoreSubproblemCost(3, *position.root, 0x10, 7, 25);
    problem.StoreSubproblemCost(3, *position.root, 0x10, 7, 30);
    const auto& costs = problem.m_mapSubproblemCosts[SubproblemCostKey(0x10, 7)];
    ASSERT_EQ(costs.size(), 1u);
    EXPECT_EQ(costs.at(SquaresOf(*position.root)), 10u);
    EXPECT_TRUE(problem.m_mapSubproblemCosts[SubproblemCostKey(0, 0)].empty());
}

// An allocation that fails drops the record, is counted, and leaves what was recorded.
TEST(StoreSubproblemCost, AFailedAllocationDropsTheRecordAndIsCounted)
{
    TChessProblem problem;
    TestPosition kept("Ka1 Re1 kh8", {.halfMoves = 3});
    TestPosition dropped("Ka1 Re1 kg8", {.halfMoves = 3});
    problem.m_ullNodeCount = 12;
    problem.StoreSubproblemCost(3, *kept.root, 0, 0, 0);
    const uint64_t failedBefore = platform::g_ullFailedAllocations.load();
    // A new pair of set and key, then a new position under a known pair.
    uint64_t failed = 0;
    for (const uint32_t set : {0x20u, 0u}) {
        SCOPED_TRACE(set);
        {
            FailAllocations fail(1);
            problem.StoreSubproblemCost(3, *dropped.root, set, 0, 0);
        }
        EXPECT_EQ(platform::g_ullFailedAllocations.load(), failedBefore + ++failed);
    }
    EXPECT_EQ(problem.m_mapSubproblemCosts.count(SubproblemCostKey(0x20, 0)), 0u);
    const auto& costs = problem.m_mapSubproblemCosts[SubproblemCostKey(0, 0)];
    ASSERT_EQ(costs.size(), 1u);
    EXPECT_EQ(costs.at(SquaresOf(*kept.root)), 12u);
}
