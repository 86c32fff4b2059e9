/*
 * Checks the two scope guards of the threads code: one enters and leaves a mutex, the other takes
 * a lock kept in an atomic counter, where 0 means free and 1 means held. Both must give back
 * exactly what they took, whether they are released by hand, by the end of the scope or, for the
 * mutex, by an exception.
 */
#include "threads/lock_guards.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/thread.h"

// Unlocking a std::mutex that is not held is undefined, so the guard has to remember whether it
// holds the section.
TEST(TCriticalSectionLock, UnlockOnAFreeGuardDoesNothing)
{
    std::mutex section;
    TCriticalSectionLock lock(&section, false);
    lock.Unlock();
    EXPECT_FALSE(lock.Holds());
    EXPECT_TRUE(section.try_lock());
    section.unlock();
}

TEST(TCriticalSectionLock, SecondUnlockDoesNothingAndLockReenters)
{
    std::mutex section;
    {
        TCriticalSectionLock lock(&section, true);
        EXPECT_TRUE(lock.Holds());
        EXPECT_FALSE(section.try_lock());
        lock.Unlock();
        lock.Unlock();
        EXPECT_TRUE(section.try_lock());
        // The test took the section itself just above and has to leave it before the guard enters
        // again.
        section.unlock();
        lock.Lock();
        EXPECT_FALSE(section.try_lock());
    }
    // Destruction left the section.
    EXPECT_TRUE(section.try_lock());
    section.unlock();
}

TEST(TCriticalSectionLock, LeavesTheSectionWhenAnExceptionPasses)
{
    std::recursive_mutex section;
    try {
        TCriticalSectionLock lock(&section, true);
        throw 1;
    } catch (int) {
    }
    // A second thread has to try: a recursive mutex lets its own thread in again even if the guard
    // had never left it.
    auto other = platform::StartOwnThread([&] {
        EXPECT_TRUE(section.try_lock());
        section.unlock();
    });
    other->Join();
}

TEST(TAtomicCountGuard, DestroyedBeforeAcquireLeavesTheCounter)
{
    std::atomic<int32_t> counter{0};
    {
        TAtomicCountGuard guard(&counter);
    }
    EXPECT_EQ(counter.load(), 0);
    {
        TAtomicCountGuard guard(&counter);
        guard.Acquire();
        EXPECT_TRUE(guard.IsArmed());
        EXPECT_EQ(counter.load(), 1);
    }
    EXPECT_EQ(counter.load(), 0);
}

TEST(TAtomicCountGuard, HoldersExcludeEachOther)
{
    std::atomic<int32_t> counter{0};
    // These three are plain variables on purpose of the check: only the guard orders the access to
    // them, so overlapping holders could show as a maximum above 1 or a total below 4 * 2000 =
    // 8000.
    int inside = 0;
    int maxInside = 0;
    long total = 0;
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < 4; ++t)
        threads.push_back(platform::StartOwnThread([&] {
            for (int i = 0; i < 2000; ++i) {
                TAtomicCountGuard guard(&counter);
                guard.Acquire();
                ++inside;
                maxInside = std::max(maxInside, inside);
                ++total;
                --inside;
            }
        }));
    for (const auto& t : threads)
        t->Join();
    EXPECT_EQ(maxInside, 1);
    EXPECT_EQ(total, 8000);
    EXPECT_EQ(counter.load(), 0);
}

TEST(TAtomicCountGuard, ContenderThatLosesBacksOutAndWaits)
{
    // A holder keeps the lock while a contender spins; the contender leaves the counter as it
    // found it until the holder lets go.
    std::atomic<int32_t> counter{0};
    TAtomicCountGuard holder(&counter);
    holder.Acquire();
    std::atomic<bool> acquired{false};
    auto contender = platform::StartOwnThread([&] {
        TAtomicCountGuard guard(&counter);
        guard.Acquire();
        acquired.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired.load());
    EXPECT_EQ(counter.load(), 1);
    // Must come before the join, since the contender cannot end while the lock is held.
    holder.Release();
    contender->Join();
    EXPECT_TRUE(acquired.load());
    EXPECT_EQ(counter.load(), 0);
}
