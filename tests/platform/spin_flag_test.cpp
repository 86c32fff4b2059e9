/*
 * Four threads each add 1 to a plain long 5000 times under the guard, so a lost update would show
 * as a total other than 20000.
 */
#include "platform/spin_flag.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(SpinFlag, HoldersExcludeEachOtherAndTheFlagEndsFree)
{
    std::atomic<uint8_t> flag{0};
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                platform::SpinFlagGuard guard(flag);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 20000);
    EXPECT_EQ(flag.load(), 0);
}
