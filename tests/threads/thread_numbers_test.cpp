#include "threads/thread_numbers.h"

#include <gtest/gtest.h>

#include "threads/level_support.h"
#include "threads/root_chessboard.h"

namespace {

// A node of `level` (move pairs from the root) in thread `number`, under `levels`
// multithreading levels; `forced` > 1 gives the problem a root board with earlier count `earlier`.
struct NumberCase {
    const char* name;
    uint8_t threadsPerLevel;
    int level;
    int16_t number;
    uint8_t forced;
    uint32_t earlier;
    int32_t first;
};

const NumberCase kNumberCases[] = {
    {"LevelZero", 4, 0, 0, 1, 0, 4},
    {"LevelOne", 4, 1, 0, 1, 0, 4},
    {"ThreadTwoLevelOne", 4, 1, 2, 1, 0, 12},
    {"ChildThirteenLevelTwo", 4, 2, 13, 1, 0, 56},
    {"ForcedThreeThreadSevenLevelTwo", 4, 2, 7, 3, 3, 25},
    {"EarlierCountNotBelowThePerLevelCountIgnored", 4, 2, 7, 3, 4, 32},
    {"EarlierCountOneIgnored", 4, 2, 7, 3, 1, 32},
};

struct NumberedNode {
    LevelCaller caller;
    NumberedNode(uint8_t threadsPerLevel, int level, int16_t number, uint8_t forced = 1, uint32_t earlier = 0,
        uint8_t levels = 4)
        : caller(threadsPerLevel, 41, static_cast<uint16_t>(41 - 2 * level), number)
    {
        caller.problem.m_byLevels = levels;
        if (forced > 1) {
            caller.problem.RebuildStartBoard(forced);
            caller.problem.m_byBoardThreads = forced;
            EXPECT_NE(caller.problem.GetRootBoard(), nullptr);
            caller.problem.GetRootBoard()->m_uiPreviousThreadCount = earlier;
        }
    }
    const TChessboard& Node() const { return *caller.node; }
};

TEST(FirstChildThreadNumber, NumbersTheLevelsInBlocks)
{
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.name);
        NumberedNode n(c.threadsPerLevel, c.level, c.number, c.forced, c.earlier);
        EXPECT_EQ(FirstChildThreadNumber(n.Node()), c.first);
    }
}

TEST(FirstChildThreadNumber, DeepLevelsDoNotWrap)
{
    // 64 per level at level 6: 64 * 65^5 passes 16 bits by far and 32 bits too.
    NumberedNode deep(64, 6, 0, 1, 0, 8);
    EXPECT_EQ(FirstChildThreadNumber(deep.Node()), INT32_MAX);
    // Level 3: 64 * 65 * 65 = 270400, past 16 bits but exact.
    NumberedNode third(64, 3, 64 * 65, 1, 0, 8);
    EXPECT_EQ(FirstChildThreadNumber(third.Node()), 270400);
}

TEST(IsThreadInLevelSubtree, OnlyTheFirstChildWithoutAForcedCount)
{
    NumberedNode n(4, 1, 2);
    EXPECT_FALSE(IsThreadInLevelSubtree(n.Node(), 11));
    EXPECT_TRUE(IsThreadInLevelSubtree(n.Node(), 12));
    EXPECT_FALSE(IsThreadInLevelSubtree(n.Node(), 13));
}

TEST(IsThreadInLevelSubtree, UpToTheEarlierCountUnderAForcedCount)
{
    NumberedNode n(4, 2, 7, 3, 3);
    for (int16_t x = 20; x < 32; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(IsThreadInLevelSubtree(n.Node(), x), x >= 25 && x <= 28);
    }
}

TEST(IsThreadInLevelSubtree, FalseAtAndBelowTheLastLevel)
{
    for (int level = 2; level <= 4; ++level) {
        SCOPED_TRACE(level);
        NumberedNode n(4, level, 4, 1, 0, 2);
        for (int x = -1; x <= 400; ++x)
            ASSERT_FALSE(IsThreadInLevelSubtree(n.Node(), static_cast<int16_t>(x)));
    }
}

TEST(IsThreadInLevelSubtree, NoWrapPastSixteenBits)
{
    // First = 32767 - 1 with an earlier count of 3 under a forced count: First + H passes 16
    // bits, which must not wrap round to negative numbers and admit thread -1 or 0.
    NumberedNode n(2, 1, 16382, 2, 3, 4);
    ASSERT_EQ(FirstChildThreadNumber(n.Node()), 32766);
    EXPECT_TRUE(IsThreadInLevelSubtree(n.Node(), 32767));
    EXPECT_FALSE(IsThreadInLevelSubtree(n.Node(), -32768));
    EXPECT_FALSE(IsThreadInLevelSubtree(n.Node(), 0));
}

}  // namespace
