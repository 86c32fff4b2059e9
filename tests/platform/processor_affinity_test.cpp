#include "platform/processor_affinity.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

std::optional<platform::AffinityMasks> Unreadable() { return std::nullopt; }

}  // namespace

TEST(QueryAffinityMasks, ProcessProcessorsAreTheMachinesOwn)
{
    const std::optional<platform::AffinityMasks> masks = platform::QueryAffinityMasks();
    ASSERT_TRUE(masks.has_value());
    EXPECT_NE(masks->process, 0u);
    EXPECT_EQ(masks->process & ~masks->system, 0u);
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    for (int cpu = 0; cpu < platform::kAffinityMaskBits; ++cpu)
        EXPECT_EQ((masks->process >> cpu & 1) != 0, CPU_ISSET(cpu, &set) != 0) << cpu;
}

TEST(QueryAffinityMasks, InstalledSourceAnswersUntilRemoved)
{
    const platform::AffinitySource previous = platform::InstallAffinitySource(&Unreadable);
    EXPECT_FALSE(platform::QueryAffinityMasks().has_value());
    EXPECT_EQ(platform::InstallAffinitySource(previous), &Unreadable);
    EXPECT_TRUE(platform::QueryAffinityMasks().has_value());
}
