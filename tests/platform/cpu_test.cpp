/*
 * Checks the processor counts of the real system and those of a source installed in its place.
 */
#include "platform/cpu.h"

#include <gtest/gtest.h>

namespace {

platform::ProcessorCounts Fake() { return {6, 3}; }

}  // namespace

TEST(QueryProcessorCounts, SystemReportsAtLeastOneProcessor)
{
    const platform::ProcessorCounts counts = platform::QueryProcessorCounts();
    EXPECT_GE(counts.logical, 1u);
    EXPECT_LE(counts.physical, counts.logical);
}

TEST(QueryProcessorCounts, InstalledSourceAnswersUntilRemoved)
{
    const platform::ProcessorCountSource previous = platform::InstallProcessorCountSource(Fake);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(platform::QueryProcessorCounts().logical, 6u);
    EXPECT_EQ(platform::QueryProcessorCounts().physical, 3u);
    // Installing returns the source it replaces, and nullptr brings back the system's answer.
    // Without this step later tests in the process would see 6 and 3.
    EXPECT_EQ(platform::InstallProcessorCountSource(nullptr), &Fake);
    EXPECT_GE(platform::QueryProcessorCounts().logical, 1u);
}
