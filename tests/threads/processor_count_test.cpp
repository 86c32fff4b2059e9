/*
 * Sets the counts a fake system reports and checks that the first argument picks logical over
 * physical processors, while the second lets the cache answer, so each new fake is followed by a
 * call with false there to load its counts.
 */
#include "threads/processor_count.h"

#include <gtest/gtest.h>

#include "support/fake_processors.h"

TEST(GetLogicalProcessorCount, LogicalAndPhysicalCounts)
{
    struct Case {
        const char* name;
        platform::ProcessorCounts system;
        size_t logical, physical;
    };
    const Case cases[] = {
        {"EightOnFour", {8, 4}, 8, 4},
        {"OneProcessor", {1, 1}, 1, 1},
        {"NoCoreRecords", {8, 0}, 8, 8},
        {"SingleLogicalIgnoresCores", {1, 4}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessors fake(c.system);
        EXPECT_EQ(GetLogicalProcessorCount(true, false), c.logical);
        EXPECT_EQ(GetLogicalProcessorCount(false, true), c.physical);
    }
}

TEST(GetLogicalProcessorCount, CacheAnswersUntilACallPassesIt)
{
    FakeProcessors fake({8, 4});
    GetLogicalProcessorCount(false, false);
    const int after = FakeProcessors::Queries();
    EXPECT_EQ(GetLogicalProcessorCount(false, true), 4u);
    EXPECT_EQ(GetLogicalProcessorCount(true, true), 8u);
    EXPECT_EQ(FakeProcessors::Queries(), after);
    // The cache still holds 8 and 4, so the next call answers 8; the one after it passes the cache
    // and loads both new values, which makes the last physical count 8 instead of 4.
    FakeProcessors::Counts() = {16, 8};
    EXPECT_EQ(GetLogicalProcessorCount(true, true), 8u);
    EXPECT_EQ(GetLogicalProcessorCount(true, false), 16u);
    EXPECT_EQ(GetLogicalProcessorCount(false, true), 8u);
}

TEST(GetLogicalProcessorCount, SystemCountsArePositive)
{
    EXPECT_GE(GetLogicalProcessorCount(true, false), 1u);
    EXPECT_GE(GetLogicalProcessorCount(false, true), 1u);
    EXPECT_LE(GetLogicalProcessorCount(false, true), GetLogicalProcessorCount(true, true));
}
