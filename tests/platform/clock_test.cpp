/*
 * Checks that TickCount follows a fake clock while a ScopedClock has it installed, and that
 * SteadyNanoseconds keeps measuring real time meanwhile.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Clock, FakeClockReplacesTheSteadyClockForAScope)
{
    platform::FakeClock fake(1000);
    {
        platform::ScopedClock scope(fake);
        EXPECT_EQ(platform::TickCount(), 1000u);
        fake.Advance(500);
        EXPECT_EQ(platform::TickCount(), 1500u);
    }
    // Checked by address, since a leftover pointer to the local fake would dangle after this test.
    EXPECT_NE(&platform::CurrentClock(), &fake);
}

TEST(Clock, SteadyClockDoesNotGoBack)
{
    const uint64_t a = platform::TickCount();
    const uint64_t b = platform::TickCount();
    EXPECT_LE(a, b);
}

// The steady time passes in real time even while a test's fake clock stands still.
TEST(Clock, SteadyTimeIgnoresTheInstalledClock)
{
    platform::FakeClock fake(0);
    platform::ScopedClock scope(fake);
    const uint64_t start = platform::SteadyNanoseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // 20 ms are 20,000,000 ns; sleep_for may last longer but not shorter, so only a lower bound
    // holds.
    EXPECT_GE(platform::SteadyNanoseconds() - start, uint64_t{20'000'000});
    EXPECT_GE(platform::SecondsSince(start), 0.02);
    EXPECT_EQ(platform::TickCount(), 0u);
}
