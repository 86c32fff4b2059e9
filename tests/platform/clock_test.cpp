#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockReplacesTheSteadyClockForAScope)
{
    platform::FakeClock fake(1000);
    {
        platform::ScopedClock scope(fake);
        EXPECT_EQ(platform::TickCount(), 1000u);
        fake.Advance(500);
        EXPECT_EQ(platform::TickCount(), 1500u);
    }
    EXPECT_NE(&platform::CurrentClock(), &fake);
}

TEST(Clock, SteadyClockDoesNotGoBack)
{
    const uint64_t a = platform::TickCount();
    const uint64_t b = platform::TickCount();
    EXPECT_LE(a, b);
}
