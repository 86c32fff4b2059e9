/*
 * Runs the rule that turns the physical core count into threads per level and a number of levels,
 * then its two helpers on their own. One helper takes a square root with a lower bound and the
 * other limits the total of the thread tree. The rule works on program-wide variables, so its test
 * saves and restores them around each row.
 */
#include "threads/processor_rule.h"

#include <gtest/gtest.h>

#include "problems/program_options.h"
#include "support/fake_processors.h"
#include "threads/processor_count.h"

namespace {

// Keeps the start-up values and the loaded levels of the program for the life of a scope.
class ThreadSettingsScope {
public:
    ThreadSettingsScope() : m_cores(ProcessorCount), m_threads(ThreadsPerLevel), m_levels(MultithreadingLevels) {}
    ~ThreadSettingsScope()
    {
        ProcessorCount = m_cores;
        ThreadsPerLevel = m_threads;
        MultithreadingLevels = m_levels;
    }
    ThreadSettingsScope(const ThreadSettingsScope&) = delete;
    ThreadSettingsScope& operator=(const ThreadSettingsScope&) = delete;

private:
    size_t m_cores;
    size_t m_threads;
    uint8_t m_levels;
};

TEST(ApplyProcessorRule, SetsThreadsAndLevelsFromEightPhysicalCoresOn)
{
    const struct {
        size_t logical, physical;
        size_t threads;
        uint8_t levels;
    } cases[] = {
        {1, 1, 1, 3}, {14, 7, 7, 3},  // the start-up default and the loaded levels stay
        {16, 8, 4, 2}, {24, 24, 4, 2}, {50, 25, 5, 2}, {35, 35, 5, 2}, {72, 36, 6, 2}, {64, 64, 8, 2},
        {1000000, 1000000, 1000, 1},  // 1000 + 1000^2 threads would not fit in two levels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.physical);
        const ThreadSettingsScope keep;
        const FakeProcessors fake({c.logical, c.physical});
        // Loads the physical count into both start values, which is why the 14/7 row ends with 7
        // threads: below 8 the rule leaves them and the 3 levels alone.
        InitProcessorValues();
        MultithreadingLevels = 3;
        ApplyProcessorRule(ProcessorCount);
        EXPECT_EQ(ThreadsPerLevel, c.threads);
        EXPECT_EQ(MultithreadingLevels, c.levels);
    }
}

TEST(ProcessorRuleThreads, IsTheWholeSquareRootButAtLeastFour)
{
    // Below 16 the minimum applies, so 8 gives 4 and not 2; the last row is one short of 65536
    // squared, where rounding up would give 65536.
    const size_t cases[][2] = {{8, 4}, {24, 4}, {25, 5}, {35, 5}, {36, 6}, {63, 7}, {64, 8}, {4294967295u, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(ProcessorRuleThreads(c[0]), c[1]) << c[0];
}

TEST(ThreadTreeFits, KeepsTheThreadNumbersBelow32767)
{
    // The sum runs over all levels: 31 + 961 + 29791 = 30783 fits, while 181 + 32761 = 32942 does
    // not.
    const struct {
        size_t threads, levels;
        bool fits;
    } cases[] = {
        {4, 2, true},
        {64, 2, true},
        {64, 3, false},
        {32, 3, false},  // the power 32768 alone is too many
        {31, 3, true},
        {2, 14, true},  // 32766
        {2, 15, false},
        {7, 5, true},
        {7, 6, false},
        {32766, 1, true},
        {32767, 1, false},  // a sum of exactly 32767 fails
        {1, 64, true},
        {181, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThreadTreeFits(c.threads, c.levels), c.fits) << c.threads << "^" << c.levels;
}

}  // namespace
