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

// Each round a new thread reads, so the readers' owner ids follow each other and their counts
// land on every line in turn; the writer must not enter before the reader lets go.
TEST(TRegisterSpinLock, WriterWaitsForAReaderOnEveryLine)
{
    constexpr auto kReaderHold = 20ms;
    TRegisterSpinLock lock;
    // Takes this thread's owner id before the readers take theirs.
    ASSERT_FALSE(lock.IsWriteLockedByCurrentThread());
    for (uint32_t round = 0; round < 2 * TRegisterSpinLock::kReaderLines; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::atomic<bool> holding{false};
        std::atomic<bool> releasing{false};
        std::thread reader([&] {
            TRegisterReadGuard guard(lock);
            holding = true;
            std::this_thread::sleep_for(kReaderHold);
            releasing = true;
        });
        while (!holding)
            std::this_thread::yield();
        {
            TRegisterWriteGuard guard(lock);
            EXPECT_TRUE(releasing);
        }
        reader.join();
    }
}

// More threads than lines, so that a line is shared: every thread notes when it is inside, and
// no reader may find a writer inside, no writer anyone else. Writers re-enter and read under
// their own hold; the readers read what the writers write.
TEST(TRegisterSpinLock, ReadersOnManyThreadsNeverOverlapAWriter)
{
    constexpr int kThreads = static_cast<int>(TRegisterSpinLock::kReaderLines) + 2;
    constexpr int kRounds = 2000;
    constexpr int kWritePeriod = 20;
    TRegisterSpinLock lock;
    std::atomic<int> readersInside{0};
    std::atomic<int> writersInside{0};
    std::atomic<long> overlaps{0};
    long written = 0;
    std::atomic<long> oddSeen{0};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // All start together, so that the holds interleave.
            ++started;
            while (started < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                if ((i + t) % kWritePeriod == 0) {
                    TRegisterWriteGuard outer(lock);
                    if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0)
                        ++overlaps;
                    ++written;
                    {
                        TRegisterWriteGuard inner(lock);
                        TRegisterReadGuard own(lock);
                        ++written;
                    }
                    writersInside.fetch_sub(1);
                } else {
                    TRegisterReadGuard guard(lock);
                    readersInside.fetch_add(1);
                    if (writersInside.load() != 0)
                        ++overlaps;
                    if (written % 2 != 0)
                        ++oddSeen;
                    readersInside.fetch_sub(1);
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(oddSeen.load(), 0);
    EXPECT_EQ(written, 2L * kThreads * kRounds / kWritePeriod);
}
