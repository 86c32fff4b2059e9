#pragma once
// TRegisterSpinLock: the reader-writer lock of the registers. Search threads take it very often
// for very short lookups, so it spins instead of blocking, prefers writers, and lets the writing
// thread take it again, exclusively or shared. After a long spin a waiter yields the processor.
//
// The exclusive owner may re-enter and read; it must release its own shared holds before it
// takes the lock exclusively once more, since a writer waits for the reader count to reach 0.
//
// The reader count is spread over kReaderLines cache lines, a thread counting on the line of its
// owner id, so that readers on different threads do not fight over one line; a writer waits
// until every line's count is 0. A shared hold is therefore released by the thread that took it
// (the guards do so).

#include <atomic>
#include <cstddef>
#include <cstdint>

class TRegisterSpinLock {
public:
    TRegisterSpinLock() = default;
    TRegisterSpinLock(const TRegisterSpinLock&) = delete;
    TRegisterSpinLock& operator=(const TRegisterSpinLock&) = delete;

    void LockWrite();
    // Releases one level of exclusive ownership.
    void UnlockWrite();
    void LockRead();
    void UnlockRead();

    // True when the calling thread holds the lock exclusively.
    bool IsWriteLockedByCurrentThread() const;

    // Lines the reader count is spread over.
    static constexpr uint32_t kReaderLines = 8;

private:
    static constexpr size_t kLineBytes = 64;

    struct alignas(kLineBytes) TReaderLine {
        std::atomic<int32_t> count{0};
    };

    // Written by writers only, read by every reader: a line of its own. The owner is 0 when
    // nobody holds the lock.
    alignas(kLineBytes) std::atomic<int32_t> m_nExclusive{0};
    std::atomic<int32_t> m_nRecursion{0};
    std::atomic<int32_t> m_nWaitingWriters{0};
    std::atomic<uint32_t> m_uiOwner{0};
    // The shared holders, by the line of their owner id.
    TReaderLine m_aReaders[kReaderLines];
};

// Holds a register lock until released or destroyed: TRegisterWriteGuard exclusively,
// TRegisterReadGuard shared. Release() may come early, so that an error path does not release
// twice.
template <void (TRegisterSpinLock::*Acquire)(), void (TRegisterSpinLock::*Free)()>
class TRegisterLockGuard {
public:
    TRegisterLockGuard() = default;
    explicit TRegisterLockGuard(TRegisterSpinLock& lock) { Lock(lock); }
    ~TRegisterLockGuard() { Release(); }
    TRegisterLockGuard(const TRegisterLockGuard&) = delete;
    TRegisterLockGuard& operator=(const TRegisterLockGuard&) = delete;

    void Lock(TRegisterSpinLock& lock)
    {
        Release();
        (lock.*Acquire)();
        m_pLock = &lock;
    }
    void Release()
    {
        if (m_pLock) {
            (m_pLock->*Free)();
            m_pLock = nullptr;
        }
    }

private:
    TRegisterSpinLock* m_pLock = nullptr;
};

using TRegisterWriteGuard = TRegisterLockGuard<&TRegisterSpinLock::LockWrite, &TRegisterSpinLock::UnlockWrite>;
using TRegisterReadGuard = TRegisterLockGuard<&TRegisterSpinLock::LockRead, &TRegisterSpinLock::UnlockRead>;
