#pragma once
// TSchedulerLevel: the White moves of one deep White-to-move node, each searched by a slot
// thread of its own and time-sliced by the node's thread (the owner).
//
// At most one slot thread of a level runs at a time; the others are held through the stop state
// of their thread data (1 held, 2 or more stopped). The owner waits on the running slot for a
// slice, holds it and picks the next slot by the slice time each has had and its place in the
// move order. Levels nest: a slot thread's search opens levels deeper in its line; holding a
// slot pauses the levels below it, and stopping a level stops them through its slot threads.
//
// Locks are taken in this order: the process-wide scheduler lock (recursive: holding a slot
// pauses deeper levels, which hold their own slots), a level lock, a thread data's lock (only
// tried while the first two are held). A level's child set has a lock of its own that is never
// held while a child is entered. Fields other threads poll are atomics.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "board/chessboard.h"
#include "platform/thread.h"

class TThreadAnalysisSettings;
class TSchedulerLevel;
struct TSchedulerSlotStart;

constexpr int kSchedulerSlots = 248;
constexpr int8_t kSlotNoResult = -2;         // no result yet; from a wait: the slice ended first
constexpr int8_t kSlotSteered = -1;          // a slot ended by a steering request
constexpr uint16_t kNoSlotToAwait = 0xFFFF;  // NextSlotToAwait: wait on no slot
constexpr size_t kMaxSchedulerLevelsPerThread = 12;
constexpr int kPauseHistory = 8;

// How a slot thread analyses its Black-to-move node (the search installs the real one).
using TSlotAnalysis = int8_t (*)(TChessboard& node);
// Waits for a slot thread's end for at most `timeoutMs`; true once it has ended. Tests install
// one that moves a fake clock instead of sleeping.
using TSlotThreadWait = bool (*)(const platform::Thread& thread, int64_t timeoutMs);
TSlotThreadWait InstallSlotThreadWait(TSlotThreadWait wait);

// The process-wide scheduler lock.
std::recursive_mutex& SchedulerLock();
// Slot threads started and not yet ended, over all levels.
std::atomic<uint32_t>& SchedulerThreadCount();
// The most slot threads at once: physical memory in MiB × 20 / 100, unless set.
uint32_t SchedulerThreadLimit();
void SetSchedulerThreadLimit(uint32_t limit);
// 0: back to the figure from physical memory.
void ResetSchedulerThreadLimit();

// The priority one step below `priority` (15 → 2 → 1 → 0 → -1 → -2 → -15 → -15; others stay).
int LowerThreadPriority(int priority);
// The milliseconds a slice value stands for, and the charge (tenths of a second) of a used-up
// slice.
uint32_t SlotSliceMs(int32_t v);
uint32_t SlotSliceCharge(int32_t v);
// The stack of a slot thread of a task with `plies` half-moves: 2048 bytes a ply, at least 1 MiB.
size_t SlotThreadStackBytes(uint16_t plies);

// The hook that hands a finished slot thread's progress watch over to its caller's thread
// (from, to; `to` null when the caller is itself a slot thread). Null while none is installed.
using TProgressWatchHandOver = void (*)(TThreadAnalysisSettings* from, TThreadAnalysisSettings* to);
extern std::atomic<TProgressWatchHandOver> g_pfnProgressWatchHandOver;

class TSchedulerLevel {
public:
    // An ordinary level for `node`, below `parent` (may be null).
    TSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, uint8_t preferred);
    // A limited level: as above, with a slot limit; always within the scheduler levels.
    TSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, uint8_t preferred, uint8_t slotLimit);
    // Stops and joins every slot thread, frees the slots, leaves the parent.
    ~TSchedulerLevel();
    TSchedulerLevel(const TSchedulerLevel&) = delete;
    TSchedulerLevel& operator=(const TSchedulerLevel&) = delete;

    void AddChildLevel(TSchedulerLevel* child);
    // Stops every slot whose thread has not ended, and the levels below it; waits for their ends.
    void StopAllSlots();
    // The owner should give the level up.
    bool CheckStopRequest() const;
    // A stop is addressed to the slot's thread or to the owner.
    bool IsSlotStopRequested(uint8_t slot) const;
    // The lowest running slot, or -1.
    int32_t FindLowestRunningSlot() const;

    // Starts the slot thread for `callerNode` (the position after the slot's move in the
    // owner's node stack). Null when none was started.
    platform::Thread* StartSlotThread(TChessboard& callerNode, uint8_t slot, uint8_t moveCount);
    // A new board owning a clone of the creator's thread data, holding a copy of its start node.
    static TChessboard* CreateSlotNode(TChessboard& startNode, bool firstSlot);

    // True when the slot was resumed.
    bool SetSlotHeld(uint8_t slot, bool hold, bool fromLevelPause);
    // True when a resume let a slot run again.
    bool SetPaused(bool pause);
    void HoldRunningSlots();
    // The wrapping sum of the child levels' addresses.
    uint64_t ChildLevelsChecksum() const;

    // The slice of the slot (> 0 seconds, 0 for 300 ms, < 0 for 100 ms).
    int32_t SlotTimeSlice(uint8_t slot) const;
    // Milliseconds the level ran since `t0`, pauses left out; at most `sliceMs` while not resumed.
    uint32_t ActiveTimeSince(uint64_t t0, uint32_t sliceMs, bool slotHeld) const;
    // The slot's result, or kSlotNoResult when its slice ended first.
    int8_t WaitForSlotResult(uint8_t slot);
    // The slot to wait on next, or kNoSlotToAwait.
    uint16_t NextSlotToAwait(bool checkBudget);

    // The analysis the slot threads run; the level's opener sets it before the first start.
    void SetSlotAnalysis(TSlotAnalysis analysis) { m_pfnSlotAnalysis = analysis; }

    // Read by the owner and the tests.
    uint16_t HalfMovesLeft() const { return m_usHalfMovesLeft; }
    uint8_t Running() const { return m_ucRunning.load(std::memory_order_acquire); }
    uint8_t MateSlot() const { return m_ucMateSlot.load(std::memory_order_acquire); }
    uint16_t SlotPlyValue(uint8_t slot) const { return m_ausSlotPlyValue[slot].load(std::memory_order_acquire); }
    bool IsBusy() const { return m_bBusy.load(std::memory_order_acquire); }
    bool IsPaused() const { return m_bPaused.load(std::memory_order_acquire); }
    bool IsClosing() const { return m_bClosing.load(std::memory_order_acquire); }
    bool IsSlotHeld(uint8_t slot) const { return m_abHeld[slot].load(std::memory_order_acquire); }
    bool IsSlotFinished(uint8_t slot) const { return m_abFinished[slot].load(std::memory_order_acquire); }
    bool IsSlotRunning(uint8_t slot) const
    {
        return !m_abNotStarted[slot].load(std::memory_order_acquire) &&
            !m_abFinished[slot].load(std::memory_order_acquire);
    }
    TChessboard* AnalysedNode(uint8_t slot) const { return m_apAnalysedNode[slot]; }
    uint32_t Charge(uint8_t slot) const { return m_adwCharge[slot]; }
    uint8_t CheckRun() const { return m_ucCheckRun; }
    int64_t NewestPause() const;
    int64_t NewestResume() const;
    TSchedulerLevel* Parent() const { return m_pParent; }
    bool HasChild(const TSchedulerLevel* child) const;

    // The index of the level among the scheduler levels: 1 at the top, SL at the deepest.
    int8_t LevelIndex() const;

protected:
    // Room for tests to shape a level without threads: a slot taken as started (or not), its
    // held and finished flags, its charge, its analysed node.
    void SetSlotStateForTest(uint8_t slot, bool started, bool held, bool finished, uint32_t charge,
        TChessboard* analysed);
    void SetMoveCountForTest(uint8_t count) { m_ucMoveCount.store(count, std::memory_order_release); }
    void SetRunningForTest(uint8_t running) { m_ucRunning.store(running, std::memory_order_release); }
    void SetCheckRunForTest(uint8_t run) { m_ucCheckRun = run; }

private:
    friend void SchedulerLevelThreadProc(TSchedulerSlotStart* start);
    friend bool AreParentLevelsIdle(const TSchedulerLevel& level);
    struct TSlotNodeDeleter {
        void operator()(TChessboard* node) const;
    };

    void Init(TChessboard& node, TSchedulerLevel* parent, uint8_t preferred);
    bool IsSlotFavoured(uint8_t slot) const { return slot < m_ucCheckRun || slot < m_ucPreferred; }
    bool AnyOtherSlotRunsUnheld(int except) const;
    // Base, contended and favoured-factor values of the level's slices.
    void SliceTable(int32_t& base, int32_t& contended, int32_t& factor, bool slotBelowLimit) const;
    // The wait's steering step: serves a steering request addressed to this level's key.
    void ConsumeSteeringRequest(uint8_t slot, bool markFinished);
    void WaitWhilePaused(uint8_t slot) const;

    std::mutex m_csLevel;
    TChessboard* m_pNode = nullptr;
    TSchedulerLevel* m_pParent = nullptr;
    std::set<TSchedulerLevel*> m_setChildren;
    mutable std::mutex m_csChildren;
    uint16_t m_usHalfMovesLeft = 0;
    uint16_t m_usPlies = 0;
    std::atomic<uint8_t> m_ucMoveCount{0};
    std::atomic<uint8_t> m_ucRunning{0};
    std::atomic<uint8_t> m_ucMateSlot{0};
    uint8_t m_ucSchedulerLevels = 0;
    uint8_t m_ucSlotLimit = 0;
    uint8_t m_ucMultithreadingLevels = 0;
    bool m_bWithinSchedulerLevels = false;
    std::atomic<bool> m_bClosing{false};
    std::atomic<bool> m_bPaused{false};
    std::atomic<bool> m_bBusy{false};
    uint8_t m_ucCheckRun = 0;
    uint8_t m_ucPreferred = 0;
    // Newest first; written and read under the scheduler lock.
    // Signed: a level made on a clock that started near 0 has its first stamps below 0.
    std::array<int64_t, kPauseHistory> m_aullPausedAt{};
    std::array<int64_t, kPauseHistory> m_aullResumedAt{};
    std::set<uint8_t> m_setAwaited;
    TSlotAnalysis m_pfnSlotAnalysis = nullptr;

    std::unique_ptr<TChessboard, TSlotNodeDeleter> m_apSlotNode[kSchedulerSlots];
    std::unique_ptr<platform::Thread> m_ahThread[kSchedulerSlots];
    std::atomic<bool> m_abNotStarted[kSchedulerSlots];
    std::atomic<bool> m_abHeld[kSchedulerSlots];
    std::atomic<bool> m_abFinished[kSchedulerSlots];
    bool m_abHeldBeforePause[kSchedulerSlots];
    TChessboard* m_apAnalysedNode[kSchedulerSlots];
    // The analysis data of the node each slot's move was made from: a slot thread reads it, never
    // the node itself, whose slot the owner fills again for its next move.
    TThreadAnalysisData* m_apCallerData[kSchedulerSlots];
    std::atomic<int8_t> m_acResult[kSchedulerSlots];
    uint32_t m_adwCharge[kSchedulerSlots];
    std::atomic<uint16_t> m_ausSlotPlyValue[kSchedulerSlots];
};

// The owner's opening of a level (the caller waited for its thread to run): the level, or null
// when none is opened. `cancelled` is set when the node must answer "no mate" at once.
std::unique_ptr<TSchedulerLevel> OpenSchedulerLevel(TChessboard& node, uint8_t slotLimit, bool limited,
    TSlotAnalysis analysis, bool& cancelled);

// The body of a slot thread; frees `start`.
void SchedulerLevelThreadProc(TSchedulerSlotStart* start);

// The slots of the level's ancestors are idle: in each, the first slot that is held or running
// is running and not held.
bool AreParentLevelsIdle(const TSchedulerLevel& level);
