#pragma once
// ThreadSlot: where a FindForcedMate level launcher and one of its workers meet. The launcher
// fills the slot and releases the worker through m_cState; the worker writes its result and
// value, then stores 0 into m_cState. Slots live in a ThreadSlotDeque, whose records never move
// while they exist, because every worker holds the address of its slot.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "board/chessboard.h"
#include "platform/thread.h"

// Slot states, changed only by atomic exchange.
constexpr int8_t kSlotWaiting = -1;    // waiting for release (byte 255)
constexpr int8_t kSlotCancelled = -2;  // cancelled before it ran (byte 254)
constexpr int8_t kSlotRunning = 1;
constexpr int8_t kSlotDone = 0;

struct ThreadSlot {
    // The worker's own node, owning the worker's clone of the launcher's analysis data.
    std::unique_ptr<TOwnedChessboard> m_pOwnedNode;
    // The node the worker searches: the clone's copy of the calling node in its node stack.
    TChessboard* m_pNode = nullptr;
    int8_t m_cResult = -2;
    uint16_t m_usPlyValue = 0;
    std::atomic<int8_t> m_cState{kSlotWaiting};
    uint32_t m_dwThreadId = 0;
    std::unique_ptr<platform::Thread> m_hThread;
    int16_t m_shThreadNumber = -1;
    uint8_t m_ucMoveCount = 0;
    TMove* m_pMoves = nullptr;  // the worker's share, inside the launcher's share table
    // The six search parameters of the worker's node search.
    uint8_t bLogMoves = 0;
    int16_t m_shLookForQuickerMateDepth = -9;
    uint8_t bUseTemporaryRegister = 1;
    uint8_t FfmType = 0;
    int8_t VerifyHeuristics = -1;
    uint8_t bQueenMoveDepthCap = 0;
};

class ThreadSlotDeque {
public:
    ThreadSlotDeque() = default;
    ~ThreadSlotDeque() { Destroy(); }
    ThreadSlotDeque(const ThreadSlotDeque&) = delete;
    ThreadSlotDeque& operator=(const ThreadSlotDeque&) = delete;

    // Appends fresh slots, or releases slots from the back, until there are `count`.
    void Resize(size_t count);
    // Releases the last slot: its node and clone, its thread (joined when still running).
    void PopBack();
    // Releases every slot.
    void Destroy();

    size_t Size() const { return m_deqSlots.size(); }
    ThreadSlot& operator[](size_t i) { return m_deqSlots[i]; }
    const ThreadSlot& operator[](size_t i) const { return m_deqSlots[i]; }

private:
    std::deque<ThreadSlot> m_deqSlots;
};
