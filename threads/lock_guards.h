#pragma once
// Scope guards shared by the search: a lock guard that can leave and re-enter its section
// inside the scope, and a guard over a 32-bit counter that serves as a spin lock.

#include <atomic>
#include <cstdint>

// Holds a mutex (std::mutex or std::recursive_mutex) for a scope; an exception passing
// through the scope leaves the section.
template <typename Mutex>
class TCriticalSectionLock {
public:
    TCriticalSectionLock(Mutex* section, bool lockNow) : m_pSection(section)
    {
        if (lockNow)
            Lock();
    }
    ~TCriticalSectionLock() { Unlock(); }
    TCriticalSectionLock(const TCriticalSectionLock&) = delete;
    TCriticalSectionLock& operator=(const TCriticalSectionLock&) = delete;

    // Leaves the section when this guard holds it; otherwise does nothing.
    void Unlock()
    {
        if (m_nCount > 0) {
            --m_nCount;
            m_pSection->unlock();
        }
    }
    // Enters the section again, after an Unlock in the same scope.
    void Lock()
    {
        m_pSection->lock();
        ++m_nCount;
    }
    // Leaves the section without testing: only where the guard is known to hold it.
    void UnlockHeld()
    {
        --m_nCount;
        m_pSection->unlock();
    }
    bool Holds() const { return m_nCount > 0; }

private:
    int32_t m_nCount = 0;
    Mutex* m_pSection;
};

// A spin lock on a shared signed counter: 0 free, above 0 held. Acquire spins on the counter
// (yielding after 4000 spins), then raises it; a contender that loses the race backs out and
// starts over. The guard releases the lock when it goes.
class TAtomicCountGuard {
public:
    static constexpr int kSpinsBeforeYield = 4000;

    explicit TAtomicCountGuard(std::atomic<int32_t>* counter) : m_pCounter(counter) {}
    ~TAtomicCountGuard() { Release(); }
    TAtomicCountGuard(const TAtomicCountGuard&) = delete;
    TAtomicCountGuard& operator=(const TAtomicCountGuard&) = delete;

    // Returns once the lock is held.
    void Acquire();
    // Gives the lock back when this guard holds it.
    void Release();
    bool IsArmed() const { return m_bArmed; }

private:
    std::atomic<int32_t>* m_pCounter;
    bool m_bArmed = false;
};
