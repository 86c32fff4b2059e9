#include "threads/thread_slot.h"

void ThreadSlotDeque::Resize(size_t count)
{
    while (m_slots.size() < count) {
        ThreadSlot& slot = m_slots.emplace_back();
        slot.m_cState.exchange(kSlotWaiting, std::memory_order_acq_rel);
    }
    while (m_slots.size() > count)
        PopBack();
}

void ThreadSlotDeque::PopBack()
{
    if (m_slots.empty())
        return;
    ThreadSlot& slot = m_slots.back();
    // The worker has ended; joining first keeps its node alive for as long as it could run.
    slot.m_hThread.reset();
    // The clone shares the launching thread's moves log without owning it: nothing is closed.
    slot.m_pOwnedNode.reset();
    slot.m_pNode = nullptr;
    slot.m_dwThreadId = 0;
    slot.m_pMoves = nullptr;
    slot.m_ucMoveCount = 0;
    m_slots.pop_back();
}

void ThreadSlotDeque::Destroy()
{
    while (!m_slots.empty())
        PopBack();
    std::deque<ThreadSlot>().swap(m_slots);
}
