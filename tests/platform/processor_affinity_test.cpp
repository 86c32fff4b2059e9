/*
 * Compares the processor masks that the platform layer reports with what the scheduler says, then
 * narrows the process to one processor and widens it again. The change is checked on a second
 * thread that stays alive throughout, and on whether waits look before they sleep. Replaced
 * sources and masks are put back before a test ends.
 */
#include "platform/processor_affinity.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/thread.h"

namespace {

std::optional<platform::AffinityMasks> Unreadable() { return std::nullopt; }

}  // namespace

TEST(QueryAffinityMasks, ProcessProcessorsAreTheMachinesOwn)
{
    const std::optional<platform::AffinityMasks> masks = platform::QueryAffinityMasks();
    ASSERT_TRUE(masks.has_value());
    EXPECT_NE(masks->process, 0u);
    // The process may use only processors the system has, so no bit may remain outside the system
    // mask.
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
    // Installing returns the source it replaces, which shows here that Unreadable was the one in
    // force.
    EXPECT_EQ(platform::InstallAffinitySource(previous), &Unreadable);
    EXPECT_TRUE(platform::QueryAffinityMasks().has_value());
}

// Affinity belongs to each thread here: a change reaches the threads that run already.
TEST(ApplyProcessAffinity, ReachesEveryThreadAndRefusesAnEmptyMask)
{
    const std::optional<platform::AffinityMasks> masks = platform::QueryAffinityMasks();
    ASSERT_TRUE(masks.has_value());
    const uint64_t original = masks->process;
    // Isolates the lowest set bit: for 1100 the complement plus one ends in 0100, and the AND
    // leaves 0100.
    const uint64_t lowest = original & (~original + 1);

    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    std::thread other([&] {
        tid = gettid();
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (tid == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // An empty mask is refused, and the mask in force stays as it was.
    EXPECT_FALSE(platform::ApplyProcessAffinity(0));
    EXPECT_EQ(platform::QueryAffinityMasks()->process, original);

    const bool looked = platform::WaitsLookBeforeSleeping();
    EXPECT_EQ(looked, std::popcount(original) > 1);
    ASSERT_TRUE(platform::ApplyProcessAffinity(lowest));
    EXPECT_EQ(platform::QueryAffinityMasks()->process, lowest);
    // On one processor a wait sleeps at once, from the next wait on.
    EXPECT_FALSE(platform::WaitsLookBeforeSleeping());
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(tid, sizeof set, &set), 0);
    EXPECT_EQ(CPU_COUNT(&set), 1);

    // Restoring the full mask must also bring the other thread back to its earlier number of
    // processors.
    EXPECT_TRUE(platform::ApplyProcessAffinity(original));
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(tid, sizeof set, &set), 0);
    EXPECT_EQ(static_cast<uint64_t>(CPU_COUNT(&set)), static_cast<uint64_t>(std::popcount(original)));
    EXPECT_EQ(platform::WaitsLookBeforeSleeping(), looked);
    done = true;
    other.join();
}
