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
            platform::ScopedPhysicalMemory inner(1ULL << 40);
            EXPECT_EQ(platform::TotalPhysicalMemory(), 1ULL << 40);
        }
        EXPECT_EQ(platform::TotalPhysicalMemory(), 16ULL << 30);
    }
    EXPECT_EQ(platform::TotalPhysicalMemory(), system);
}
