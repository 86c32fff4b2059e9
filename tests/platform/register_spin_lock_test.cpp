#include "platform/register_spin_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Long enough for a started thread to reach its wait on any loaded machine.
constexpr auto kSettle = 100ms;

}  // namespace

TEST(TRegisterSpinLock, ReenteredWriteLockNeedsAsManyReleases)
{
    TRegisterSpinLock lock;
    lock.LockWrite();
    lock.LockWrite();
    lock.LockWrite();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        TRegisterWriteGuard guard(lock);
        entered = true;
    });
    for (int release = 0; release < 2; ++release) {
        lock.UnlockWrite();
        std::this_thread::sleep_for(kSettle);
        EXPECT_FALSE(entered) << "after release " << release + 1;
    }
    lock.UnlockWrite();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(TRegisterSpinLock, OwnerReadsWhileHoldingItExclusively)
{
    TRegisterSpinLock lock;
    TRegisterWriteGuard write(lock);
    EXPECT_TRUE(lock.IsWriteLockedByCurrentThread());
    {
        TRegisterReadGuard read(lock);
    }
    write.Release();
    EXPECT_FALSE(lock.IsWriteLockedByCurrentThread());
    // Free again: another thread takes it exclusively at once.
    std::thread([&] { TRegisterWriteGuard guard(lock); }).join();
}

TEST(TRegisterSpinLock, ReadersShareTheLock)
{
    TRegisterSpinLock lock;
    TRegisterReadGuard first(lock);
    std::atomic<bool> entered{false};
    std::thread([&] {
        TRegisterReadGuard second(lock);
        entered = true;
    }).join();
    EXPECT_TRUE(entered);
}

TEST(TRegisterSpinLock, ReaderArrivingWhileAWriterWaitsEntersAfterTheWriter)
{
    TRegisterSpinLock lock;
    std::mutex orderLock;
    std::string order;
    auto note = [&](char c) {
        std::lock_guard<std::mutex> guard(orderLock);
        order += c;
    };
    std::atomic<int> readersIn{0};
    std::atomic<bool> releaseReaders{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i)
        readers.emplace_back([&] {
            TRegisterReadGuard guard(lock);
            ++readersIn;
            while (!releaseReaders)
                std::this_thread::sleep_for(1ms);
        });
    while (readersIn < 2)
        std::this_thread::sleep_for(1ms);
    std::thread writer([&] {
        TRegisterWriteGuard guard(lock);
        note('W');
        std::this_thread::sleep_for(20ms);
        note('w');
    });
    std::this_thread::sleep_for(kSettle);
    std::thread third([&] {
        TRegisterReadGuard guard(lock);
        note('R');
    });
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(order, "");  // the writer waits for the two readers, the third reader for the writer
    releaseReaders = true;
    for (auto& t : readers)
        t.join();
    writer.join();
    third.join();
    EXPECT_EQ(order, "WwR");
}

// A guard released early, then again and then destroyed gives up its one hold once: each further
// release would drop a hold that belongs to someone else, and a writer would get in too early.
TEST(TRegisterSpinLock, EarlyReleaseOfAGuardReleasesOnce)
{
    TRegisterSpinLock lock;
    // Starts a writer, checks that it waits while the remaining hold lasts, then ends that hold.
    auto writerWaitsFor = [&](auto endHold) {
        std::atomic<bool> entered{false};
        std::thread writer([&] {
            TRegisterWriteGuard guard(lock);
            entered = true;
        });
        std::this_thread::sleep_for(kSettle);
        EXPECT_FALSE(entered);
        endHold();
        writer.join();
        EXPECT_TRUE(entered);
    };
    {
        SCOPED_TRACE("write guard inside an exclusive hold");
        lock.LockWrite();
        {
            TRegisterWriteGuard guard(lock);
            guard.Release();
            guard.Release();
        }
        EXPECT_TRUE(lock.IsWriteLockedByCurrentThread());
        writerWaitsFor([&] { lock.UnlockWrite(); });
    }
    {
        SCOPED_TRACE("read guard beside a shared hold");
        lock.LockRead();
        {
            TRegisterReadGuard guard(lock);
            guard.Release();
            guard.Release();
        }
        writerWaitsFor([&] { lock.UnlockRead(); });
    }
}

// Writers keep two fields equal and re-enter; readers (some of them writers reading under their
// own exclusive hold) must never see them differ.
TEST(TRegisterSpinLock, WritersExcludeReadersAndEachOther)
{
    TRegisterSpinLock lock;
    long a = 0, b = 0;
    std::atomic<long> torn{0};
    std::vector<std::thread> threads;
    constexpr int kRounds = 3000;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                if ((i + t) % 3 == 0) {
                    TRegisterWriteGuard outer(lock);
                    ++a;
                    TRegisterWriteGuard inner(lock);
                    TRegisterReadGuard own(lock);
                    ++b;
                } else {
                    TRegisterReadGuard guard(lock);
                    if (a != b)
                        ++torn;
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, 6L * kRounds / 3);
}
