#include "platform/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>

TEST(PlatformThread, RunsTheBodyWithTheRequestedStack)
{
    constexpr size_t kStack = 3 << 20;
    std::atomic<size_t> stack{0};
    std::atomic<uint32_t> id{0};
    auto thread = platform::Thread::Start(
        [&] {
            pthread_attr_t attr;
            if (pthread_getattr_np(pthread_self(), &attr) == 0) {
                size_t size = 0;
                pthread_attr_getstacksize(&attr, &size);
                stack.store(size);
                pthread_attr_destroy(&attr);
            }
            id.store(platform::CurrentThreadId());
        },
        kStack, platform::kPriorityBelowNormal);
    ASSERT_NE(thread, nullptr);
    thread->Join();
    EXPECT_TRUE(thread->HasEnded());
    EXPECT_GE(stack.load(), kStack);
    EXPECT_NE(id.load(), 0u);
    EXPECT_EQ(thread->Id(), id.load());
    EXPECT_NE(id.load(), platform::CurrentThreadId());
    thread->Join();  // a second join does nothing
}

TEST(PlatformThread, TinyStackRequestsAreRaisedToTheMinimum)
{
    std::atomic<bool> ran{false};
    auto thread = platform::Thread::Start([&] { ran.store(true); }, 1, platform::kPriorityNormal);
    ASSERT_NE(thread, nullptr);
    thread.reset();  // destruction joins
    EXPECT_TRUE(ran.load());
}

TEST(PlatformThread, PrioritiesMapToNiceValues)
{
    struct Case {
        int priority, nice;
    };
    const Case cases[] = {{platform::kPriorityIdle, 19}, {platform::kPriorityLowest, 10},
        {platform::kPriorityBelowNormal, 5}, {platform::kPriorityNormal, 0}, {platform::kPriorityAboveNormal, -5},
        {platform::kPriorityHighest, -10}, {platform::kPriorityTimeCritical, -20}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::NiceValueForPriority(c.priority), c.nice) << c.priority;
}
