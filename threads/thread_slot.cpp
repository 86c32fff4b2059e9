#include "threads/thread_slot.h"

template <class TSlot>
void TLevelSlotDeque<TSlot>::Resize(size_t count)
{
    while (m_deqSlots.size() < count) {
        TSlot& slot = m_deqSlots.emplace_back();
        slot.m_cState.exchange(kSlotWaiting, std::memory_order_acq_rel);
    }
    while (m_deqSlots.size() > count)
        PopBack();
}

template <class TSlot>
void TLevelSlotDeque<TSlot>::PopBack()
{
    if (m_deqSlots.empty())
        return;
    TSlot& slot = m_deqSlots.back();
    // The worker has ended; joining first keeps its node alive for as long as it could run.
    slot.m_hThread.reset();
    // The clone shares the launching thread's moves log without owning it: nothing is closed.
    slot.m_pOwnedNode.reset();
    slot.m_pNode = nullptr;
    slot.m_dwThreadId = 0;
    slot.m_pMoves = nullptr;
    slot.m_ucMoveCount = 0;
    m_deqSlots.pop_back();
}

template <class TSlot>
void TLevelSlotDeque<TSlot>::Destroy()
{
    while (!m_deqSlots.empty())
        PopBack();
    std::deque<TSlot>().swap(m_deqSlots);
}

template class TLevelSlotDeque<ThreadSlot>;
template class TLevelSlotDeque<SearchThreadSlot>;
