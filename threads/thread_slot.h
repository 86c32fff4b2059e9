#pragma once
// The slots where a level launcher and its workers meet. The launcher fills a slot and releases
// the worker through m_cState; the worker writes its value and result, then stores 0 into
// m_cState (release), and the launcher reads them after it has seen that state (acquire).
// Slots live in a TLevelSlotDeque, whose records never move while they exist, because every
// worker holds the address of its slot.
//
// ThreadSlot carries the six search parameters of a FindForcedMate node search; SearchThreadSlot
// the node kind and log flag of a generic analysis node.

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

// The fields every level slot has.
struct TLevelSlot {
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
};

// The six search parameters of a FindForcedMate node search, as a slot stores them.
struct TFfmSearchTuple {
    uint8_t bLogMoves = 0;
    int16_t m_shLookForQuickerMateDepth = -9;
    uint8_t bUseTemporaryRegister = 1;
    uint8_t FfmType = 0;
    int8_t VerifyHeuristics = -1;
    uint8_t bQueenMoveDepthCap = 0;
};

// The six search parameters of the worker's node search are the tuple's own fields.
struct ThreadSlot : TLevelSlot, TFfmSearchTuple {
    using TParameters = TFfmSearchTuple;

    void SetParameters(const TParameters& p) { static_cast<TFfmSearchTuple&>(*this) = p; }
};

// Node kinds of the generic analysis: AnalyzeWhiteToMove, AnalyzeWhiteToMoveLevel1,
// AnalyzeWhiteToMoveLevel2.
constexpr int32_t kGenericNodeKind0 = 0;
constexpr int32_t kGenericNodeKind1 = 1;
constexpr int32_t kGenericNodeKind2 = 2;

struct TGenericNodeKind {
    int32_t m_nLevel = kGenericNodeKind0;
    uint8_t bLogMoves = 0;
};

struct SearchThreadSlot : TLevelSlot {
    using TParameters = TGenericNodeKind;
    uint8_t bLogMoves = 0;  // nonzero: the moves-log twin of the node routine
    int32_t m_nLevel = kGenericNodeKind0;

    void SetParameters(const TParameters& p)
    {
        bLogMoves = p.bLogMoves;
        m_nLevel = p.m_nLevel;
    }
};

template <class TSlot>
class TLevelSlotDeque {
public:
    TLevelSlotDeque() = default;
    ~TLevelSlotDeque() { Destroy(); }
    TLevelSlotDeque(const TLevelSlotDeque&) = delete;
    TLevelSlotDeque& operator=(const TLevelSlotDeque&) = delete;

    // Appends fresh slots, or releases slots from the back, until there are `count`.
    void Resize(size_t count);
    // Releases the last slot: its node and clone, its thread (joined when still running).
    void PopBack();
    // Releases every slot.
    void Destroy();

    size_t Size() const { return m_deqSlots.size(); }
    TSlot& operator[](size_t i) { return m_deqSlots[i]; }
    const TSlot& operator[](size_t i) const { return m_deqSlots[i]; }

private:
    std::deque<TSlot> m_deqSlots;
};

using ThreadSlotDeque = TLevelSlotDeque<ThreadSlot>;
using SearchThreadSlotDeque = TLevelSlotDeque<SearchThreadSlot>;

extern template class TLevelSlotDeque<ThreadSlot>;
extern template class TLevelSlotDeque<SearchThreadSlot>;
