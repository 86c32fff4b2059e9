/*
 * Checks that a nice value set for the process reaches a thread already running and one started
 * afterwards, reading each back by its kernel thread id.
 */
#include "platform/process_priority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

int NiceOf(int threadId) { return getpriority(PRIO_PROCESS, static_cast<id_t>(threadId)); }

}  // namespace

TEST(SetProcessNiceValue, ReachesRunningThreadsAndThoseMadeLater)
{
    std::atomic<bool> release{false};
    std::atomic<int> runningId{0};
    std::thread running([&] {
        runningId = static_cast<int>(gettid());
        while (!release)
            std::this_thread::yield();
    });
    // Zero means the thread has not stored its id yet, as no thread has id 0; waiting here ensures
    // that it runs before the value changes.
    while (runningId == 0)
        std::this_thread::yield();

    EXPECT_TRUE(platform::SetProcessNiceValue(platform::kBelowNormalNiceValue));
    EXPECT_EQ(NiceOf(static_cast<int>(gettid())), platform::kBelowNormalNiceValue);
    EXPECT_EQ(NiceOf(runningId), platform::kBelowNormalNiceValue);
    int laterNice = 0;
    // join comes before laterNice is read, so a plain int is enough.
    std::thread([&] { laterNice = NiceOf(static_cast<int>(gettid())); }).join();
    EXPECT_EQ(laterNice, platform::kBelowNormalNiceValue);

    release = true;
    running.join();
}

TEST(GetProcessNiceValue, ReadsWhatWasSet)
{
    ASSERT_TRUE(platform::SetProcessNiceValue(platform::kBelowNormalNiceValue));
    EXPECT_EQ(platform::GetProcessNiceValue(), platform::kBelowNormalNiceValue);
}
