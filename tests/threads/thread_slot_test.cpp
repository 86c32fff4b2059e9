/*
 * Checks the container of thread slots: what a new slot holds, that addresses survive resizing,
 * and that removing a slot releases what it owns. A slot may own a cloned board, a running thread
 * or neither, and removal has to join the thread before the slot goes.
 */
#include "threads/thread_slot.h"

#include <gtest/gtest.h>

#include "threads/thread_analysis_data.h"

TEST(ThreadSlotDeque, NewSlotsHaveTheInitialValues)
{
    ThreadSlotDeque slots;
    slots.Resize(1);
    const ThreadSlot& s = slots[0];
    EXPECT_EQ(s.m_pOwnedNode, nullptr);
    EXPECT_EQ(s.m_pNode, nullptr);
    EXPECT_EQ(s.m_cResult, -2);
    EXPECT_EQ(s.m_usPlyValue, 0);
    EXPECT_EQ(s.m_cState.load(), -1);
    EXPECT_EQ(s.m_dwThreadId, 0u);
    EXPECT_EQ(s.m_hThread, nullptr);
    EXPECT_EQ(s.m_shThreadNumber, -1);
    EXPECT_EQ(s.m_ucMoveCount, 0);
    EXPECT_EQ(s.m_pMoves, nullptr);
    EXPECT_EQ(s.bLogMoves, 0);
    EXPECT_EQ(s.m_shLookForQuickerMateDepth, -9);
    EXPECT_EQ(s.bUseTemporaryRegister, 1);
    EXPECT_EQ(s.FfmType, 0);
    EXPECT_EQ(s.VerifyHeuristics, -1);
    EXPECT_EQ(s.bQueenMoveDepthCap, 0);
}

TEST(ThreadSlotDeque, GrowingKeepsTheAddressesOfExistingSlots)
{
    ThreadSlotDeque slots;
    slots.Resize(2);
    ThreadSlot* first = &slots[0];
    ThreadSlot* second = &slots[1];
    // Code may hold pointers to slots across a growth, so the container must not move its elements
    // as a vector would.
    slots.Resize(5);
    EXPECT_EQ(slots.Size(), 5u);
    EXPECT_EQ(&slots[0], first);
    EXPECT_EQ(&slots[1], second);
    slots.Resize(1);
    EXPECT_EQ(slots.Size(), 1u);
    EXPECT_EQ(&slots[0], first);
}

TEST(ThreadSlotDeque, ReleasingASlotWithoutThreadDestroysItsNodeAndClone)
{
    TOwnedChessboard launcher;
    FILE* file = std::tmpfile();
    launcher->analysisData->AdoptMovesLog(file);
    ThreadSlotDeque slots;
    slots.Resize(1);
    slots[0].m_pOwnedNode = std::make_unique<TOwnedChessboard>(*launcher);
    // Points into the stack of the clone the slot owns, so it is not owned separately and dies
    // with that clone.
    slots[0].m_pNode = &slots[0].m_pOwnedNode->get()->analysisData->m_pNodeStack[5];
    slots[0].m_ucMoveCount = 3;
    slots.PopBack();
    EXPECT_EQ(slots.Size(), 0u);
    // The clone shared the launcher's log and did not close it.
    EXPECT_GE(std::fputs("open\n", file), 0);
}

TEST(ThreadSlotDeque, ReleasingASlotJoinsItsThread)
{
    ThreadSlotDeque slots;
    slots.Resize(1);
    std::atomic<int> ran{0};
    ThreadSlot& slot = slots[0];
    slot.m_hThread = platform::Thread::Start(
        [&] {
            ran.store(1);
            slot.m_cState.exchange(kSlotDone);
        },
        1 << 20, platform::kPriorityNormal);
    ASSERT_NE(slot.m_hThread, nullptr);
    // The thread uses ran and slot by reference, and ran would be destroyed before slots at the
    // end of the test. Destroying the slots here joins the thread while both still exist.
    slots.Destroy();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(slots.Size(), 0u);
}
