#pragma once
// TRegisterSpinLock: the reader-writer lock of the registers. Search threads take it very often
// for very short lookups, so it spins instead of blocking, prefers writers, and lets the writing
// thread take it again, exclusively or shared. After a long spin a waiter yields the processor.
//
// The exclusive owner may re-enter and read; it must release its own shared holds before it
// takes the lock exclusively once more, since a writer waits for the reader count to reach 0.

#include <atomic>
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

private:
    // The five counters in the order of the record; the owner is 0 when nobody holds it.
    std::atomic<int32_t> m_nExclusive{0};
    std::atomic<int32_t> m_nRecursion{0};
    std::atomic<int32_t> m_nWaitingWriters{0};
    std::atomic<int32_t> m_nReaders{0};
    std::atomic<uint32_t> m_uiOwner{0};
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
