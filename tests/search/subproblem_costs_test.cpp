#include "search/subproblem_costs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/thread.h"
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

// The store records the growth since the stamp; nothing for no growth, also for an absent board;
// a second store replaces the first; another key is a separate entry.
TEST(StoreSubproblemCost, ReplacesUnderOneKeyAndKeepsKeysApart)
{
    TChessProblem problem;
    TestPosition position(kStored, {.halfMoves = 5});
    problem.m_ullNodeCount = 50;
    problem.StoreSubproblemCost(5, *position.root, 0x4, -3, 50);
    EXPECT_TRUE(problem.m_mapSubproblemCosts.empty());
    problem.StoreSubproblemCost(5, *position.root, 0x4, -3, 20);
    problem.StoreSubproblemCost(5, *position.root, 0x4, -3, 45);
    problem.StoreSubproblemCost(5, *position.root, 0x4, 3, 10);
    const TBoardSquares squares = SquaresOf(*position.root);
    EXPECT_EQ(problem.m_mapSubproblemCosts.at(SubproblemCostKey(0x4, -3)).at(squares), 5u);
    EXPECT_EQ(problem.m_mapSubproblemCosts.at(SubproblemCostKey(0x4, 3)).at(squares), 40u);
    EXPECT_EQ(problem.m_mapSubproblemCosts.at(SubproblemCostKey(0x4, -3)).size(), 1u);
}

// Boards that differ only in their last square byte are two entries, in the register's order:
// the sign of the wrapped difference of the last 64-bit words decides.
TEST(StoreSubproblemCost, OrdersBoardsAsTheRegisters)
{
    TChessProblem problem;
    TestPosition position(kStored, {.halfMoves = 5});
    TChessboard low = *position.root;
    TChessboard high = *position.root;
    low.squares[63] = 0x01;
    high.squares[63] = 0xC1;  // the wrapped difference low - high is positive: high sorts first
    problem.m_ullNodeCount = 9;
    problem.StoreSubproblemCost(5, low, 0, 0, 2);
    problem.StoreSubproblemCost(5, high, 0, 0, 4);
    const auto& costs = problem.m_mapSubproblemCosts.at(SubproblemCostKey(0, 0));
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_EQ(costs.begin()->first, SquaresOf(high));
    EXPECT_EQ(costs.begin()->second, 5u);
    EXPECT_EQ(costs.at(SquaresOf(low)), 7u);
}

// Eight threads store and look up at once under the cost map's lock (built with BRENNACK_TSAN
// this is the race check): every stored board is found afterwards with its last cost.
TEST(StoreSubproblemCost, EightThreadsStoreAndLookUpAtOnce)
{
    TChessProblem problem;
    TestPosition position(kStored, {.halfMoves = 5});
    constexpr int kThreads = 8;
    constexpr int kBoards = 200;
    problem.m_ullNodeCount = 1000;
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(platform::StartOwnThread([&, t] {
            TChessboard board = *position.root;
            for (int i = 0; i < kBoards; ++i) {
                board.squares[40] = static_cast<uint8_t>(i);
                board.squares[41] = static_cast<uint8_t>(t);
                // Own pair per thread parity, so that threads also share inner maps.
                problem.StoreSubproblemCost(5, board, t % 2, i % 3, 1000 - (i + 1));
                LookupSubproblemCost(problem, 5, board, (t + 1) % 2, i % 3);
                LookupSubproblemCostCounted(problem, 5, board, t % 2, 7);
            }
        }));
    }
    for (const auto& thread : threads)
        thread->Join();
    uint64_t found = 0;
    TChessboard board = *position.root;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kBoards; ++i) {
            board.squares[40] = static_cast<uint8_t>(i);
            board.squares[41] = static_cast<uint8_t>(t);
            const auto& costs = problem.m_mapSubproblemCosts.at(SubproblemCostKey(t % 2, i % 3));
            found += costs.count(SquaresOf(board));
            EXPECT_EQ(costs.at(SquaresOf(board)), static_cast<uint64_t>(i + 1));
        }
    EXPECT_EQ(found, static_cast<uint64_t>(kThreads * kBoards));
}

}  // namespace
