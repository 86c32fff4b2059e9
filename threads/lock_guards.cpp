/*
 * Waits on plain loads until the counter looks free, then claims it by an increment.
 */
#include "threads/lock_guards.h"

#include <thread>

void TAtomicCountGuard::Acquire()
{
    for (;;) {
        int spins = 0;
        while (m_pCounter->load(std::memory_order_relaxed) > 0) {
            if (++spins > kSpinsBeforeYield)
                std::this_thread::yield();
        }
        // Two contenders may both read 0; their increments then give 1 and 2, and 2 loses.
        if (m_pCounter->fetch_add(1, std::memory_order_acquire) + 1 <= 1) {
            m_bArmed = true;
            return;
        }
        m_pCounter->fetch_sub(1, std::memory_order_relaxed);
    }
}

void TAtomicCountGuard::Release()
{
    if (!m_bArmed)
        return;
    m_bArmed = false;
    m_pCounter->fetch_sub(1, std::memory_order_release);
}
