/*
 * Checks the physical memory and working set figures, both as the system gives them and as a test
 * replaces them.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

TEST(TotalPhysicalMemory, TheSystemReportsSomeMemory) { EXPECT_GT(platform::TotalPhysicalMemory(), 0u); }

TEST(TotalPhysicalMemory, AScopedFigureHoldsForItsScopeAndNests)
{
    const uint64_t system = platform::TotalPhysicalMemory();
    {
        platform::ScopedPhysicalMemory outer(16ULL << 30);
        EXPECT_EQ(platform::TotalPhysicalMemory(), 16ULL << 30);
        {
            // The inner figure, 1 TiB, hides the outer 16 GiB only while its scope lasts; leaving
            // it must bring back the outer figure, not the system's.
            platform::ScopedPhysicalMemory inner(1ULL << 40);
            EXPECT_EQ(platform::TotalPhysicalMemory(), 1ULL << 40);
        }
        EXPECT_EQ(platform::TotalPhysicalMemory(), 16ULL << 30);
    }
    EXPECT_EQ(platform::TotalPhysicalMemory(), system);
}

namespace {
uint64_t FixedWorkingSet() { return 12345; }
}  // namespace

TEST(ProcessWorkingSetBytes, ReadsTheResidentPagesOrTheInstalledSource)
{
    // This process has touched some pages, and not more than the machine has.
    const uint64_t resident = platform::ProcessWorkingSetBytes();
    EXPECT_GT(resident, 0u);
    EXPECT_LT(resident, platform::TotalPhysicalMemory());
    // Installing hands back the source in force before, which is reinstalled below so that 12345
    // does not reach later tests.
    const platform::WorkingSetSource previous = platform::InstallWorkingSetSource(&FixedWorkingSet);
    EXPECT_EQ(platform::ProcessWorkingSetBytes(), 12345u);
    platform::InstallWorkingSetSource(previous);
}
