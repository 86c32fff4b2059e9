#include "platform/register_spin_lock.h"

#include <thread>

namespace {

// Checks of a wait condition that run back to back before each further check yields.
constexpr uint32_t kSpinChecks = 64000;

std::atomic<uint32_t> g_nextOwnerId{1};

// A small non-zero id per thread; 0 stands for "no owner".
uint32_t CurrentOwnerId()
{
    thread_local const uint32_t id = g_nextOwnerId.fetch_add(1, std::memory_order_relaxed);
    return id;
}

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// One failed check of a wait: a pause during the spin phase, a yield after it.
inline void SpinStep(uint32_t& checks)
{
    if (checks < kSpinChecks) {
        ++checks;
        CpuRelax();
    } else {
        std::this_thread::yield();
    }
}

template <typename Condition>
void WaitWhile(Condition condition)
{
    uint32_t checks = 0;
    while (condition())
        SpinStep(checks);
}

}  // namespace

// Both sides change their own counter, then read the other's, all in the single sequentially
// consistent order: either a reader's increment comes before the writer's read of that line (the
// writer waits for it), or the writer's exchange comes before the reader's read of the flag (the
// reader backs out). So a line once seen at 0 after the exchange needs no second look: a later
// increment on it is the owner's own or a reader's that backs out.
void TRegisterSpinLock::LockWrite()
{
    const uint32_t me = CurrentOwnerId();
    uint32_t checks = 0;
    for (;;) {
        if (m_nExclusive.load() == 0 && m_nExclusive.exchange(1) == 0) {
            m_uiOwner.store(me);
            break;
        }
        if (m_uiOwner.load() == me) {
            m_nRecursion.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        SpinStep(checks);
    }
    m_nWaitingWriters.fetch_add(1);
    checks = 0;
    for (const TReaderLine& line : m_aReaders)
        while (line.count.load() > 0)
            SpinStep(checks);
    m_nWaitingWriters.fetch_sub(1);
}

void TRegisterSpinLock::UnlockWrite()
{
    if (m_nRecursion.load(std::memory_order_relaxed) > 0) {
        m_nRecursion.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    m_uiOwner.store(0);
    m_nExclusive.exchange(0);
}

void TRegisterSpinLock::LockRead()
{
    const uint32_t me = CurrentOwnerId();
    std::atomic<int32_t>& readers = m_aReaders[me % kReaderLines].count;
    if (!(m_nExclusive.load() != 0 && m_uiOwner.load() == me)) {
        WaitWhile([this] { return m_nWaitingWriters.load() > 0; });
        WaitWhile([this] { return m_nExclusive.load() > 0; });
    }
    for (;;) {
        readers.fetch_add(1);
        if (m_nExclusive.load() == 0 || m_uiOwner.load() == me)
            return;
        // A writer took the flag between the wait and the increment: let it drain the readers.
        readers.fetch_sub(1);
        while (m_nExclusive.load() != 0)
            std::this_thread::yield();
    }
}

void TRegisterSpinLock::UnlockRead() { m_aReaders[CurrentOwnerId() % kReaderLines].count.fetch_sub(1); }

bool TRegisterSpinLock::IsWriteLockedByCurrentThread() const
{
    return m_nExclusive.load() != 0 && m_uiOwner.load() == CurrentOwnerId();
}
