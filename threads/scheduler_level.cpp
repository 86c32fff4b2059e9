/*
 * Searches the moves of one node on slot threads that share time under the control of the thread
 * owning the node. OpenSchedulerLevel enters a level in the owner's map, StartSlotThread gives a
 * move its own cloned node and thread, and WaitForSlotResult lets a slot run for a slice, then
 * holds it or collects its result; NextSlotToAwait picks the slot to wait for. Threads are steered
 * through the stop byte in their analysis data: 0 runs, kHoldMark holds, kCancelMark and above
 * ends. Levels nest, so a hold spreads to deeper levels. Locks are taken in the order scheduler,
 * level, then data or children.
 */
#include "threads/scheduler_level.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

#include "board/attacks.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "threads/thread_analysis_data.h"

// Null while no hook is set. The end of a slot thread and the level's destructor both test for
// that before calling it.
std::atomic<TProgressWatchHandOver> g_pfnProgressWatchHandOver{nullptr};

// What a new slot thread is told. StartSlotThread allocates it; the thread copies the fields and
// deletes it, or StartSlotThread does so when no thread could be started.
struct TSchedulerSlotStart {
    TSchedulerLevel* m_pLevel;
    uint8_t m_ucSlot;
    uint8_t m_ucMoveCount;
};

namespace {

// Failed tries for a slot thread's data lock before SetSlotHeld starts to yield between tries.
constexpr int kImmediateTries = 4000;
constexpr auto kHeldPoll = std::chrono::milliseconds(10);
constexpr auto kBusyPoll = std::chrono::milliseconds(1);
constexpr size_t kSlotStackFloor = size_t{1} << 20;
constexpr size_t kStackBytesPerPly = 2048;
constexpr int kSliceTableLowest = -8;
// Indexed by k + 8, k = level index - scheduler levels, from -8 to 0.
constexpr int32_t kBaseSlice[9] = {83, 55, 35, 25, 21, 17, 11, 5, 3};
// In seconds when positive; 0 and -1 stand for the fractions of a second that SlotSliceMs gives.
constexpr int32_t kContendedSlice[9] = {21, 13, 8, 5, 3, 2, 1, 0, -1};
constexpr int32_t kFavouredFactor[9] = {2, 2, 2, 2, 2, 2, 3, 7, 10};
// A limited level's slices.
constexpr int32_t kLimitedBase = 6;
constexpr int32_t kLimitedBelowLimit = 2;
// The slack within which a slice counts as used up.
constexpr uint32_t kSliceSlackMs = 30;

// Raised before a slot thread starts and lowered when it ends or its start fails, over all levels
// of the process.
std::atomic<uint32_t> g_uiSchedulerThreadCount{0};
std::atomic<uint32_t> g_uiSchedulerThreadLimit{0};  // 0: from memory

bool DefaultSlotThreadWait(const platform::Thread& thread, int64_t timeoutMs)
{
    return platform::WaitForThread(thread, timeoutMs);
}
std::atomic<TSlotThreadWait> g_pfnSlotThreadWait{&DefaultSlotThreadWait};

TThreadAnalysisData& DataOf(const TChessboard& node) { return *node.analysisData; }

uint8_t StopByte(const TChessboard& node) { return DataOf(node).m_ucStopState.load(std::memory_order_relaxed); }

// Tests 2 and 3 of a stop request for the thread of `node`.
bool IsStopRequestedFor(const TChessboard& node, uint16_t plies)
{
    // The comparison relies on kHoldMark being below kCancelMark; otherwise a slot that is merely
    // held would count as stopped.
    if (StopByte(node) >= kCancelMark)
        return true;
    // A plain request reaches only a thread whose task is shorter than the request level: at level
    // 5 a task of 3 plies stops and one of 5 goes on. A state above CS_REQUEST stops the addressed
    // thread whatever its plies.
    const TSearchControl& control = node.problem->m_ctl;
    const uint8_t state = control.State();
    return state >= CS_REQUEST && control.IsFor(DataOf(node).m_shThreadNumber) &&
        (state > CS_REQUEST || plies < control.RequestLevel());
}

// Index 0 is the newest stamp. The older ones move up one place and the last drops out; the copy
// runs backwards because source and target overlap.
void PushStamp(std::array<int64_t, kPauseHistory>& stamps, int64_t now)
{
    std::copy_backward(stamps.begin(), stamps.end() - 1, stamps.end());
    stamps[0] = now;
}

int64_t Now() { return static_cast<int64_t>(platform::TickCount()); }

}  // namespace

// Null puts the default back. The former function is returned so that the caller can restore it.
// WaitForSlotResult loads the pointer once per call, so a wait under way keeps the function it
// began with.
TSlotThreadWait InstallSlotThreadWait(TSlotThreadWait wait)
{
    return g_pfnSlotThreadWait.exchange(wait ? wait : &DefaultSlotThreadWait, std::memory_order_acq_rel);
}

// Recursive because one thread takes it repeatedly: SetPaused calls SetSlotHeld, which enters
// SetPaused of a deeper level, and each takes the lock. It guards the pause stamps and keeps child
// levels from being destroyed during a walk.
std::recursive_mutex& SchedulerLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::atomic<uint32_t>& SchedulerThreadCount() { return g_uiSchedulerThreadCount; }

// A limit set by SetSchedulerThreadLimit wins, then SchedulerMemoryShareMB, then a fifth of the
// physical memory in MiB. The number of MiB is used directly as a number of threads: 16 GiB is
// 16384 MiB and allows 3276 threads.
uint32_t SchedulerThreadLimit()
{
    const uint32_t set = g_uiSchedulerThreadLimit.load(std::memory_order_relaxed);
    if (set != 0)
        return set;
    if (SchedulerMemoryShareMB != 0)
        return SchedulerMemoryShareMB;
    return static_cast<uint32_t>((platform::TotalPhysicalMemory() >> 20) * 20 / 100);
}

void SetSchedulerThreadLimit(uint32_t limit) { g_uiSchedulerThreadLimit.store(limit, std::memory_order_relaxed); }
void ResetSchedulerThreadLimit() { SetSchedulerThreadLimit(0); }

// One step down the platform's scale. Idle stays idle, so repeated use ends there, and an unknown
// value comes back unchanged. StartSlotThread applies it twice: normal becomes below normal, then
// lowest.
int LowerThreadPriority(int priority)
{
    switch (priority) {
    case platform::kPriorityTimeCritical: return platform::kPriorityHighest;
    case platform::kPriorityHighest: return platform::kPriorityAboveNormal;
    case platform::kPriorityAboveNormal: return platform::kPriorityNormal;
    case platform::kPriorityNormal: return platform::kPriorityBelowNormal;
    case platform::kPriorityBelowNormal: return platform::kPriorityLowest;
    case platform::kPriorityLowest:
    case platform::kPriorityIdle: return platform::kPriorityIdle;
    default: return priority;
    }
}

// A slice value is in seconds when positive: 3 gives 3000 ms, 0 gives 300 ms and a negative value
// 100 ms.
uint32_t SlotSliceMs(int32_t v) { return v > 0 ? static_cast<uint32_t>(v) * 1000 : v == 0 ? 300 : 100; }
// The same slice in tenths of a second, as added to a slot's charge: 3 gives 30, 0 gives 3 and a
// negative value 1. It must stay in step with SlotSliceMs, or the charges no longer reflect the
// time given.
uint32_t SlotSliceCharge(int32_t v) { return v > 0 ? static_cast<uint32_t>(v) * 10 : v == 0 ? 3 : 1; }

// At 2048 bytes a ply the floor of 1 MiB decides up to 512 plies; 600 plies get 1228800 bytes.
size_t SlotThreadStackBytes(uint16_t plies) { return std::max(kStackBytesPerPly * plies, kSlotStackFloor); }

// The clone is released through the board that carries it, so this has to come before the board is
// deleted.
void TSchedulerLevel::TSlotNodeDeleter::operator()(TChessboard* node) const
{
    node->ReleaseAnalysisData();
    delete node;
}

TSchedulerLevel::TSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, uint8_t preferred)
{
    Init(node, parent, preferred);
}

// Both assignments must follow Init, which clears the limit and works out the flag from the depth.
// A limited level always counts as within the scheduler levels, so the budget test of
// NextSlotToAwait applies to it at any depth.
TSchedulerLevel::TSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, uint8_t preferred, uint8_t slotLimit)
{
    Init(node, parent, preferred);
    m_ucSlotLimit = slotLimit;
    m_bWithinSchedulerLevels = true;
}

void TSchedulerLevel::Init(TChessboard& node, TSchedulerLevel* parent, uint8_t preferred)
{
    // States.
    m_bClosing.store(false);
    m_bPaused.store(false);
    m_ucMoveCount.store(0);
    m_ucMateSlot.store(0);
    m_ucSlotLimit = 0;
    m_bBusy.store(false);
    m_ucCheckRun = 0;
    m_ucRunning.exchange(0);
    // The node and its problem.
    m_pNode = &node;
    m_pParent = parent;
    m_usHalfMovesLeft = node.halfMovesLeft;
    m_usPlies = node.taskHalfMoves;
    m_ucSchedulerLevels = node.problem->m_bySchedulerLevels.load(std::memory_order_relaxed);
    m_ucMultithreadingLevels = node.problem->m_byLevels;
    const int played = m_usPlies - m_usHalfMovesLeft;
    const int mtl = m_ucMultithreadingLevels, sl = m_ucSchedulerLevels;
    // With 2 multithreading and 3 scheduler levels this accepts 3 to 8 half-moves played. At 4, 6
    // and 8 played LevelIndex gives 1, 2 and 3.
    m_bWithinSchedulerLevels = 2 * mtl - 2 < played && played <= 2 * (mtl + sl) - 2;
    m_ucPreferred = preferred;
    // The newest pause and resume start equal.
    const int64_t t = Now();
    // Each pause and resume pair is equal, so the made-up intervals have no length and add nothing
    // in ActiveTimeSince. All lie at least 500 ms back, before the start of any slice that is
    // timed later.
    for (int i = 0; i < kPauseHistory; ++i) {
        m_aullPausedAt[i] = t - 500 - i;
        m_aullResumedAt[i] = t - 500 - i;
    }
    // The slots.
    for (int i = 0; i < kSchedulerSlots; ++i) {
        m_apSlotNode[i].reset();
        m_ahThread[i].reset();
        m_abNotStarted[i].store(true, std::memory_order_relaxed);
        m_abHeld[i].store(false, std::memory_order_relaxed);
        m_abFinished[i].store(false, std::memory_order_relaxed);
        m_abHeldBeforePause[i] = false;
        // Points into the node stack of the slot's clone and is not owned. It stays null until
        // StartSlotThread fills it, and the other methods test for that.
        m_apAnalysedNode[i] = nullptr;
        m_apCallerData[i] = nullptr;
        m_acResult[i].store(kSlotNoResult, std::memory_order_relaxed);
        m_adwCharge[i] = 0;
        m_ausSlotPlyValue[i].store(0, std::memory_order_relaxed);
    }
    // Join the parent.
    if (m_pParent)
        m_pParent->AddChildLevel(this);
}

// Tries again until the insertion succeeds, because a level absent from the set would be missed
// when a hold pauses the children. The lock is dropped between tries, and from the second failure
// on the thread yields.
void TSchedulerLevel::AddChildLevel(TSchedulerLevel* child)
{
    for (int attempt = 0;; ++attempt) {
        try {
            std::lock_guard<std::mutex> lock(m_csChildren);
            m_setChildren.insert(child);
            return;
        } catch (const std::bad_alloc&) {
            if (attempt > 0)
                std::this_thread::yield();
        }
    }
}

// Compares addresses and never follows the pointer, so the child asked for need not exist any
// more.
bool TSchedulerLevel::HasChild(const TSchedulerLevel* child) const
{
    std::lock_guard<std::mutex> lock(m_csChildren);
    return m_setChildren.count(const_cast<TSchedulerLevel*>(child)) != 0;
}

// The stamps are plain integers that SetPaused shifts under the scheduler lock; reading them
// without it could catch a shift half done.
int64_t TSchedulerLevel::NewestPause() const
{
    std::lock_guard<std::recursive_mutex> lock(SchedulerLock());
    return m_aullPausedAt[0];
}

int64_t TSchedulerLevel::NewestResume() const
{
    std::lock_guard<std::recursive_mutex> lock(SchedulerLock());
    return m_aullResumedAt[0];
}

// The level first becomes unreachable through the owner's map and the parent's set, then its
// threads are stopped, and only then are threads and nodes freed. In another order a hold could
// enter a level that is already coming apart, or a thread could lose the node it searches.
TSchedulerLevel::~TSchedulerLevel()
{
    // Closing; out of the owner's map.
    m_bClosing.store(true, std::memory_order_release);
    {
        TThreadAnalysisData& data = DataOf(*m_pNode);
        std::lock_guard<std::recursive_mutex> lock(data.m_csSchedulerLevels);
        // The entry is erased only if it is still this level's own: OpenSchedulerLevel overwrites
        // an entry with the same half-moves left, and StopAllSlots of an outer level may have
        // removed it already.
        auto it = data.m_mapSchedulerLevels.find(m_usHalfMovesLeft);
        if (it != data.m_mapSchedulerLevels.end() && it->second == this)
            data.m_mapSchedulerLevels.erase(it);
    }
    // Out of the parent's children before anything is freed. Under the scheduler lock: a hold
    // walks the children while it holds that lock, so it never enters a level being destroyed.
    if (m_pParent) {
        std::lock_guard<std::recursive_mutex> scheduler(SchedulerLock());
        std::lock_guard<std::mutex> lock(m_pParent->m_csChildren);
        m_pParent->m_setChildren.erase(this);
    }
    // A pause or resume of the whole level ends first.
    while (m_bBusy.load(std::memory_order_acquire))
        std::this_thread::yield();
    // Stop the slots until none runs.
    for (;;) {
        // The running count decides when to leave, as each slot thread lowers it itself near its
        // end. The stop is repeated every round until it reads 0.
        StopAllSlots();
        if (m_ucRunning.load(std::memory_order_acquire) == 0)
            break;
        std::this_thread::sleep_for(kBusyPoll);
        if (m_ucRunning.load(std::memory_order_acquire) == 0)
            break;
    }
    // Join the threads, hand the progress watches back, free the slot nodes.
    const TProgressWatchHandOver handOver = g_pfnProgressWatchHandOver.load(std::memory_order_acquire);
    for (int i = 0; i < kSchedulerSlots; ++i) {
        // The thread goes before the slot node, which holds the position and data it searches.
        m_ahThread[i].reset();
        if (m_apSlotNode[i]) {
            // Has to precede the reset of the slot node, which releases the clone that is passed
            // here.
            if (handOver && m_apCallerData[i])
                handOver(m_apSlotNode[i]->analysisData, m_apCallerData[i]);
            m_apSlotNode[i].reset();
        }
    }
}

// Works in two passes. The first marks the live slots as cancelled and stops the levels their
// threads have opened; the second waits for the threads themselves. Marking before waiting lets
// the slots wind up side by side. A slot that was never started or has ended is skipped, so
// repeated calls do no harm.
void TSchedulerLevel::StopAllSlots()
{
    m_bClosing.store(true, std::memory_order_release);
    // A slot whose thread has not ended: also one the owner marked finished after a steering
    // request, whose thread may still be held.
    auto alive = [this](int i) {
        return !m_abNotStarted[i].load(std::memory_order_acquire) && m_ahThread[i] && !m_ahThread[i]->HasEnded();
    };
    auto stop = [](TThreadAnalysisData& data) {
        data.m_ucCancelCount.fetch_add(1, std::memory_order_relaxed);
        data.m_ucStopState.store(kCancelMark, std::memory_order_relaxed);
    };
    for (int i = 0; i < kSchedulerSlots; ++i) {
        if (!alive(i) || !m_apAnalysedNode[i])
            continue;
        TThreadAnalysisData& data = DataOf(*m_apAnalysedNode[i]);
        stop(data);
        // Kept while the deeper levels are stopped: their destructors need this lock to leave the
        // map, so none can be freed during the walk.
        std::lock_guard<std::recursive_mutex> lock(data.m_csSchedulerLevels);
        auto& levels = data.m_mapSchedulerLevels;
        // The map is ordered by half-moves left, so the entries before this level's key are the
        // deeper levels. With keys 3, 5 and 7 and this level at 7, the walk below visits 5, then
        // 3.
        auto own = levels.find(m_usHalfMovesLeft);
        if (own == levels.end())
            continue;
        // The slot thread's own deeper levels, nearest first.
        for (auto it = std::make_reverse_iterator(own); it != levels.rend(); ++it)
            it->second->StopAllSlots();
        // With its key gone, a further StopAllSlots finds nothing here and does not walk the
        // deeper levels again.
        levels.erase(m_usHalfMovesLeft);
    }
    for (int i = 0; i < kSchedulerSlots; ++i) {
        if (!alive(i))
            continue;
        // Marked once more, since a hold already under way when m_bClosing was set may have
        // overwritten the first mark. A thread left on hold would never end, and the wait below
        // has no time limit.
        if (m_apAnalysedNode[i])
            stop(DataOf(*m_apAnalysedNode[i]));
        platform::WaitForThread(*m_ahThread[i], platform::kWaitForever);
    }
}

bool TSchedulerLevel::CheckStopRequest() const
{
    return m_bClosing.load(std::memory_order_acquire) || IsStopRequestedFor(*m_pNode, m_usPlies);
}

// A stop for the owner's thread counts for all its slots, so the slot's own data is asked first
// and the owner's after it. The closing flag of the level is not looked at.
bool TSchedulerLevel::IsSlotStopRequested(uint8_t slot) const
{
    const TChessboard* analysed = m_apAnalysedNode[slot];
    return (analysed && IsStopRequestedFor(*analysed, m_usPlies)) || IsStopRequestedFor(*m_pNode, m_usPlies);
}

int32_t TSchedulerLevel::FindLowestRunningSlot() const
{
    if (m_ucRunning.load(std::memory_order_acquire) == 0)
        return -1;
    for (int i = 0; i < kSchedulerSlots; ++i)
        if (IsSlotRunning(static_cast<uint8_t>(i)))
            return i;
    return -1;
}

// Passing -1 excludes no slot and asks whether any runs unheld. Only slots below the move count
// are examined, and that count is 0 until the first slot thread has stored it.
bool TSchedulerLevel::AnyOtherSlotRunsUnheld(int except) const
{
    const int count = m_ucMoveCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (i != except && IsSlotRunning(static_cast<uint8_t>(i)) && !m_abHeld[i].load(std::memory_order_acquire))
            return true;
    return false;
}

// ---- Slot threads ----

TChessboard* TSchedulerLevel::CreateSlotNode(TChessboard& startNode, bool firstSlot)
{
    TThreadAnalysisData& creator = DataOf(startNode);
    std::unique_ptr<TChessboard, TSlotNodeDeleter> node;
    try {
        // A bare board, then the clone made for it.
        TChessboard* bare = new TChessboard(false);
        // Cleared so that, should Clone throw, the deleter does not find a stray pointer in the
        // half-built board.
        bare->analysisData = nullptr;
        node.reset(bare);
        TThreadAnalysisData* clone = creator.Clone(bare);
        // The whole start node, then the clone's marks.
        *bare = startNode;
        // Set after the whole board was copied, so that the slot node ends up with its clone and
        // not with the data of the start node.
        bare->analysisData = clone;
        // 0 marks data that belongs to no slot. StartSlotThread writes the level's half-moves left
        // here once the node is put into its slot, and SchedulerLevelThreadProc tells a slot's
        // data by it.
        clone->m_usSlotLevelPly = 0;
        clone->m_bFirstSlot = firstSlot ? 1 : 0;
        // Both pointers lead into the creator's data and are not owned, so the creator has to
        // outlive the clone.
        clone->m_pParentSettings = &creator;
        clone->m_pParentNodeStack = creator.m_pNodeStack;
    } catch (const std::exception&) {
        // Whatever was built is freed by the unique_ptr. StartSlotThread turns the null into a
        // failed start.
        return nullptr;
    }
    // The creator's progress tables above its start node are unused.
    for (int ply = startNode.halfMovesLeft + 1; ply < kNodeStackSize; ++ply) {
        creator.m_aucPlyMoveCount[ply].store(0, std::memory_order_relaxed);
        creator.m_apPlyMoves[ply].store(nullptr, std::memory_order_relaxed);
    }
    return node.release();
}

// Answers null, with no thread running, when the limit is reached, the level closes, the owner is
// stopped, or memory or the system's threads run out. As the limit is read without the lock,
// starts at the same moment can pass it together. The returned thread remains the level's
// property.
platform::Thread* TSchedulerLevel::StartSlotThread(TChessboard& callerNode, uint8_t slot, uint8_t moveCount)
{
    // The process-wide limit, read without the lock.
    if (SchedulerThreadCount().load(std::memory_order_relaxed) >= SchedulerThreadLimit())
        return nullptr;
    // The slot node is made before the scheduler lock: the clone reads only the owner's own data,
    // and under the lock it held every other start of the process for the length of a copy.
    TThreadAnalysisData& owner = DataOf(callerNode);
    TChessboard* start = owner.m_pOwnerNode ? owner.m_pOwnerNode : &callerNode;
    std::unique_ptr<TChessboard, TSlotNodeDeleter> made(CreateSlotNode(*start, slot == 0));
    // Wait while the level is busy, paused or its owner held.
    std::unique_lock<std::recursive_mutex> scheduler(SchedulerLock());
    // The lock is let go during each sleep, since the pause or hold waited for needs it to end.
    // Once the loop breaks, the lock is kept to the end of the method, so no pause can fall
    // between the copying of the stop marks and the slot being marked as started.
    for (;;) {
        if (m_bClosing.load(std::memory_order_acquire))
            return nullptr;
        if (m_bBusy.load(std::memory_order_acquire)) {
            scheduler.unlock();
            std::this_thread::sleep_for(kBusyPoll);
            scheduler.lock();
            continue;
        }
        const uint8_t stop = owner.m_ucStopState.load(std::memory_order_relaxed);
        if (stop == 0 && !m_bPaused.load(std::memory_order_acquire))
            break;
        if (stop >= kCancelMark || IsStopRequestedFor(callerNode, m_usPlies))
            return nullptr;
        scheduler.unlock();
        std::this_thread::sleep_for(kHeldPoll);
        scheduler.lock();
    }
    // The leading run of double and discovered checks.
    if (slot == m_ucCheckRun) {
        // The side to move is the one in check. The run grows only when this slot directly
        // continues it: if slots 0 and 1 qualify and slot 2 does not, the run stays 2 and slot 3
        // can no longer match.
        const uint8_t check = callerNode.IsWhiteToMove() ? callerNode.whiteKingCheck : callerNode.blackKingCheck;
        if (IsCheckCode(check)) {
            const Square king =
                callerNode.IsWhiteToMove() ? callerNode.WhiteKingSquare() : callerNode.BlackKingSquare();
            // If the piece that moved last does not attack the king itself, another piece gives
            // the check, which makes it a discovered one.
            if (check == kDoubleCheck || !DoesPieceAttackSquare(callerNode, king, callerNode.lastMove.to))
                m_ucCheckRun = static_cast<uint8_t>(slot + 1);
        }
    }
    // The slot node, the analysed node in its clone's stack. The owner's stop marks are taken
    // again: a hold or stop may have come and gone since the copy.
    m_apSlotNode[slot] = std::move(made);
    if (!m_apSlotNode[slot])
        return nullptr;
    TThreadAnalysisData& clone = DataOf(*m_apSlotNode[slot]);
    clone.m_ucStopState.store(owner.m_ucStopState.load(std::memory_order_relaxed), std::memory_order_relaxed);
    clone.m_ucCancelCount.store(owner.m_ucCancelCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
    clone.m_usSlotLevelPly = m_usHalfMovesLeft;
    // A node sits in the stack at its half-moves left plus one: a caller with 5 left is entry 6 of
    // the clone's stack.
    m_apAnalysedNode[slot] = &clone.m_pNodeStack[callerNode.halfMovesLeft + 1];
    m_apCallerData[slot] = callerNode.analysisData;
    // A closing level starts no thread.
    if (m_bClosing.load(std::memory_order_acquire))
        return nullptr;
    // Count the thread, then start it.
    m_ucRunning.fetch_add(1, std::memory_order_acq_rel);
    // The counts go up before the start because the thread lowers them itself. A very short
    // analysis could otherwise lower them first and wrap the unsigned values below 0.
    SchedulerThreadCount().fetch_add(1, std::memory_order_acq_rel);
    callerNode.problem->m_usExtraThreads.fetch_add(1, std::memory_order_relaxed);
    // Slot 0 below idle levels runs at the problem's priority, the others two steps lower.
    const int problemPriority = callerNode.problem->m_nThreadPriority;
    const int priority = slot == 0 && AreParentLevelsIdle(*this)
        ? problemPriority
        : LowerThreadPriority(LowerThreadPriority(problemPriority));
    // Allocated without throwing, so that lack of memory takes the same way back as a failed
    // start. After a successful start the record belongs to the thread and must not be touched
    // here.
    TSchedulerSlotStart* record = new (std::nothrow) TSchedulerSlotStart{this, slot, moveCount};
    if (record) {
        m_ahThread[slot] = platform::Thread::Start([record] { SchedulerLevelThreadProc(record); },
            SlotThreadStackBytes(callerNode.taskHalfMoves), priority);
        if (!m_ahThread[slot])
            delete record;
    }
    if (!m_ahThread[slot]) {
        // No thread will lower the three counts, so they are taken back here. A running count left
        // too high would keep the destructor waiting for ever.
        m_ucRunning.fetch_sub(1, std::memory_order_acq_rel);
        SchedulerThreadCount().fetch_sub(1, std::memory_order_acq_rel);
        callerNode.problem->m_usExtraThreads.fetch_sub(1, std::memory_order_relaxed);
        return nullptr;
    }
    // Mark the slot started.
    m_abNotStarted[slot].store(false, std::memory_order_release);
    return m_ahThread[slot].get();
}

// The body of a slot thread: it takes over the start record, runs the analysis, publishes the
// result under the level lock and signs off from the counts. Without an analysis function the
// result is 0.
void SchedulerLevelThreadProc(TSchedulerSlotStart* start)
{
    // The start record.
    TSchedulerLevel& level = *start->m_pLevel;
    const uint8_t slot = start->m_ucSlot;
    level.m_ucMoveCount.store(start->m_ucMoveCount, std::memory_order_release);
    delete start;
    // The analysed node's line starts at its topmost ancestor.
    const bool callerIsSlot = level.m_apCallerData[slot]->m_usSlotLevelPly != 0;
    TChessboard& n = *level.m_apAnalysedNode[slot];
    TThreadAnalysisData& clone = DataOf(n);
    TChessboard* root = &n;
    while (root->parent)
        root = root->parent;
    clone.m_pRootNode = root;
    // The analysis.
    const int8_t result = level.m_pfnSlotAnalysis ? level.m_pfnSlotAnalysis(n) : 0;
    clone.HandPositionsToParent();
    // Read before the clone's tables are reset and the running count drops, because the clone is
    // not to be used after that.
    const bool ownStopRaised = clone.m_bOwnStopRaised != 0;
    // The ply value and the finished flag before the result: the owner that sees the result
    // (acquire) sees them too.
    std::lock_guard<std::mutex> lock(level.m_csLevel);
    level.m_ausSlotPlyValue[slot].store(clone.m_ausPlyValue[n.halfMovesLeft + 1], std::memory_order_relaxed);
    level.m_abFinished[slot].store(true, std::memory_order_release);
    // A slot the owner ended by a steering request keeps its -1.
    int8_t none = kSlotNoResult;
    // The slot is stored plus one, leaving 0 for no mate: a result of 1 in slot 2 stores 3.
    if (level.m_acResult[slot].compare_exchange_strong(none, result, std::memory_order_acq_rel) && result == 1)
        level.m_ucMateSlot.store(static_cast<uint8_t>(slot + 1), std::memory_order_release);
    if (const TProgressWatchHandOver handOver = g_pfnProgressWatchHandOver.load(std::memory_order_acquire))
        handOver(&clone, callerIsSlot ? nullptr : level.m_apCallerData[slot]);
    TThreadAnalysisData::ResetPerPlyTables(clone);
    std::this_thread::yield();
    // Before the level's count: once that is 0 the owner may free the level.
    level.m_pNode->problem->m_usExtraThreads.fetch_sub(1, std::memory_order_relaxed);
    level.m_ucRunning.fetch_sub(1, std::memory_order_acq_rel);
    SchedulerThreadCount().fetch_sub(1, std::memory_order_acq_rel);
    if (ownStopRaised)
        DataOf(*level.m_pNode).m_bOwnStopRaised = 1;
}

// Looks in each enclosing level at the slots up to the first running one; a held slot among them
// makes the answer false. The held test comes first because a held slot also counts as running.
// The break leaves only the inner loop, so the levels further up are still examined.
bool AreParentLevelsIdle(const TSchedulerLevel& level)
{
    for (const TSchedulerLevel* a = level.Parent(); a; a = a->Parent()) {
        const int count = a->m_ucMoveCount.load(std::memory_order_acquire);
        for (int i = 0; i < count; ++i) {
            const auto s = static_cast<uint8_t>(i);
            if (a->IsSlotHeld(s))
                return false;
            if (a->IsSlotRunning(s))
                break;
        }
    }
    return true;
}

// ---- Holding and pausing ----

bool TSchedulerLevel::SetSlotHeld(uint8_t slot, bool hold, bool fromLevelPause)
{
    // Take the scheduler lock; a finished slot is not held.
    std::lock_guard<std::recursive_mutex> scheduler(SchedulerLock());
    // A quick way out before any waiting. The answer of this method is true only when the call set
    // the slot running again.
    if (m_abFinished[slot].load(std::memory_order_acquire))
        return false;
    // Wait while the level is busy.
    if (!fromLevelPause)
        while (m_bBusy.load(std::memory_order_acquire))
            std::this_thread::yield();
    // Take the level lock and hold the slot.
    std::lock_guard<std::mutex> level(m_csLevel);
    // Asked again under the level lock, under which the slot thread sets its finished flag and
    // result: the slot may have ended while this call waited.
    if (m_abFinished[slot].load(std::memory_order_acquire) || !m_apAnalysedNode[slot])
        return false;
    TThreadAnalysisData& d = DataOf(*m_apAnalysedNode[slot]);
    // Each branch below returns on a closing level before it writes the stop byte. A hold mark
    // written over the cancel mark would leave the thread waiting while StopAllSlots waits for it.
    const bool closing = m_bClosing.load(std::memory_order_acquire);
    bool resumed = false;
    // The held flag and the stop byte.
    if (fromLevelPause && hold) {
        // Remembered so that a resume of the level does not wake a slot that had already been held
        // at the end of its slice.
        m_abHeldBeforePause[slot] = m_abHeld[slot].load(std::memory_order_relaxed);
        if (closing)
            return false;
        m_abHeld[slot].store(true, std::memory_order_release);
        d.m_ucStopState.store(kHoldMark, std::memory_order_relaxed);
    } else if (fromLevelPause) {
        // The slot stays held if it was held before the pause or if another slot already runs, so
        // a resumed level does not set two slots running.
        const bool held = m_abHeldBeforePause[slot] || AnyOtherSlotRunsUnheld(slot);
        m_abHeld[slot].store(held, std::memory_order_release);
        if (closing)
            return false;
        const bool stays = held && !m_abFinished[slot].load(std::memory_order_acquire);
        d.m_ucStopState.store(stays ? kHoldMark : 0, std::memory_order_relaxed);
        resumed = !stays;
    } else {
        if (closing)
            return false;
        // The owner's own hold or release of one slot. A release is refused, and the slot stays
        // held, while another slot runs unheld; WaitForSlotResult therefore holds the others
        // first.
        if (hold) {
            m_abHeld[slot].store(true, std::memory_order_release);
            d.m_ucStopState.store(kHoldMark, std::memory_order_relaxed);
        } else if (!AnyOtherSlotRunsUnheld(slot)) {
            m_abHeld[slot].store(false, std::memory_order_release);
            d.m_ucStopState.store(0, std::memory_order_relaxed);
            resumed = true;
        }
    }
    // The slot thread's nearest deeper level follows. Its lock is only tried; it stays held
    // while the deeper level is entered, so that level's destructor cannot free it meanwhile.
    TSchedulerLevel* nearest = nullptr;
    {
        std::unique_lock<std::recursive_mutex> data(d.m_csSchedulerLevels, std::defer_lock);
        bool taken = false;
        // Blocking here could lock up: StopAllSlots keeps this data lock while it waits for
        // threads, and a slot thread needs the level lock held here to finish. Testing the closing
        // flag after each try lets the loop give up in that case.
        for (int tries = 0; !taken; ++tries) {
            taken = data.try_lock();
            if (m_bClosing.load(std::memory_order_acquire))
                break;
            if (!taken && tries >= kImmediateTries)
                std::this_thread::yield();
        }
        if (taken && !m_bClosing.load(std::memory_order_acquire)) {
            auto& levels = d.m_mapSchedulerLevels;
            auto own = levels.find(m_usHalfMovesLeft);
            // The entry just before this level's key is the next deeper level: with keys 3, 5 and
            // 7 and this level at 7 it is 5. If this level is the first entry, the slot has no
            // deeper one.
            if (own != levels.end() && own != levels.begin()) {
                nearest = std::prev(own)->second;
                nearest->SetPaused(hold);
            }
        }
    }
    // Holding pauses every other child level. The set may change while a child is entered
    // (its lock is not held then); a changed size or checksum restarts the walk. Children leave
    // the set under the scheduler lock, which is held here, so none is freed meanwhile.
    if (hold && !m_bClosing.load(std::memory_order_acquire)) {
        std::unique_lock<std::mutex> children(m_csChildren);
        size_t size = m_setChildren.size();
        // The sum of the addresses reveals a child that was replaced by another, which the size
        // alone would not show.
        uint64_t sum = 0;
        for (TSchedulerLevel* c : m_setChildren)
            sum += reinterpret_cast<uintptr_t>(c);
        for (auto it = m_setChildren.begin(); it != m_setChildren.end();) {
            TSchedulerLevel* child = *it;
            if (child == nearest) {
                ++it;
                continue;
            }
            // Released so that new levels can join the set while the child is being paused.
            children.unlock();
            child->SetPaused(true);
            children.lock();
            uint64_t now = 0;
            for (TSchedulerLevel* c : m_setChildren)
                now += reinterpret_cast<uintptr_t>(c);
            if (m_setChildren.size() != size || now != sum) {
                size = m_setChildren.size();
                sum = now;
                // Starting over costs little: SetPaused returns at once for a child that is
                // already paused.
                it = m_setChildren.begin();
                continue;
            }
            // The next child is looked up by address instead of stepping the iterator, which may
            // have become invalid while the lock was off.
            it = m_setChildren.upper_bound(child);
        }
    }
    return resumed;
}

// Pauses or resumes the whole level; a call for the state it is already in changes nothing. True
// means that a slot was set running again, so a pause always answers false.
bool TSchedulerLevel::SetPaused(bool pause)
{
    std::lock_guard<std::recursive_mutex> scheduler(SchedulerLock());
    if (pause == m_bPaused.load(std::memory_order_acquire))
        return false;
    // While this is set, StartSlotThread, the destructor and holds that do not come from a level
    // pause wait. The paused flag is raised before the slots are held and cleared after they are
    // released, so the owner does not go on while the slots are still being changed.
    m_bBusy.store(true, std::memory_order_release);
    if (pause)
        m_bPaused.store(true, std::memory_order_release);
    bool resumed = false;
    for (int i = 0; i < kSchedulerSlots; ++i) {
        const auto slot = static_cast<uint8_t>(i);
        if (IsSlotRunning(slot)) {
            if (SetSlotHeld(slot, pause, true)) {
                resumed = true;
                // One running slot is enough for a resumed level; the later ones keep their hold
                // until their next slice.
                break;
            }
        } else if (m_abNotStarted[i].load(std::memory_order_acquire) && m_apAnalysedNode[i]) {
            DataOf(*m_apAnalysedNode[i]).m_ucStopState.store(pause ? kHoldMark : 0, std::memory_order_relaxed);
        }
    }
    if (pause) {
        PushStamp(m_aullPausedAt, Now());
    } else {
        PushStamp(m_aullResumedAt, Now());
        m_bPaused.store(false, std::memory_order_release);
    }
    m_bBusy.store(false, std::memory_order_release);
    return resumed;
}

// The scheduler lock is kept over the whole walk, so no pause or resume of the level comes between
// two slots. Slots already held are passed over.
void TSchedulerLevel::HoldRunningSlots()
{
    std::lock_guard<std::recursive_mutex> scheduler(SchedulerLock());
    const int count = m_ucMoveCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const auto slot = static_cast<uint8_t>(i);
        if (IsSlotRunning(slot) && !m_abHeld[i].load(std::memory_order_acquire))
            SetSlotHeld(slot, true, false);
    }
}

// Independent of the order of the children, and 0 for an empty set. SetSlotHeld forms the same sum
// during its walk.
uint64_t TSchedulerLevel::ChildLevelsChecksum() const
{
    std::lock_guard<std::mutex> lock(m_csChildren);
    uint64_t sum = 0;
    for (const TSchedulerLevel* child : m_setChildren)
        sum += reinterpret_cast<uintptr_t>(child);
    return sum;
}

// ---- Slices and the choice of the next slot ----

int8_t TSchedulerLevel::LevelIndex() const
{
    // Numbers the scheduler levels from 1: with 2 multithreading levels, 4 half-moves played give
    // 1 and 8 give 3. Nodes higher up give 0 or less.
    const int played = m_usPlies - m_usHalfMovesLeft;
    return static_cast<int8_t>((played - 2 * m_ucMultithreadingLevels + 2) >> 1);
}

void TSchedulerLevel::SliceTable(int32_t& base, int32_t& contended, int32_t& factor, bool slotBelowLimit) const
{
    const int idx = LevelIndex();
    if (idx > m_ucSchedulerLevels) {
        base = kLimitedBase;
        // The condition covers both tests: a slot below the limit, or one that runs alone, gets 2
        // seconds, any other the 100 ms that -1 stands for.
        contended = slotBelowLimit || m_ucRunning.load(std::memory_order_acquire) <= 1 ? kLimitedBelowLimit : -1;
        factor = 1;
        return;
    }
    // Levels more than eight above the deepest take the top row.
    const int k = std::max(idx - m_ucSchedulerLevels, kSliceTableLowest);
    // Level 1 of 3 has k = -2 and so reads entry 6: base 11, contended 1, factor 3. The deepest
    // level has k = 0 and reads entry 8: 3, -1 and 10.
    base = kBaseSlice[k - kSliceTableLowest];
    contended = kContendedSlice[k - kSliceTableLowest];
    factor = kFavouredFactor[k - kSliceTableLowest];
}

int32_t TSchedulerLevel::SlotTimeSlice(uint8_t slot) const
{
    int32_t base = 0, contended = 0, factor = 0;
    SliceTable(base, contended, factor, slot < m_ucSlotLimit);
    bool earlierRunning = false;
    for (int i = 0; i < slot && !earlierRunning; ++i)
        earlierRunning = IsSlotRunning(static_cast<uint8_t>(i));
    // The full base goes to slot 0, to a slot running alone and to one with no running slot before
    // it. With entry 6 of the tables that is 11 seconds, while a slot behind a running one gets 1
    // second, or 3 if it is favoured.
    if (m_ucRunning.load(std::memory_order_acquire) == 1 || slot == 0 || !earlierRunning)
        return base;
    if (!IsSlotFavoured(slot))
        return contended;
    // Multiplying would not lengthen slices of 0 or -1, so a favoured slot gets 2 or 1 seconds
    // instead.
    return contended > 0 ? factor * contended : contended == 0 ? 2 : 1;
}

// Tells how many milliseconds since `start` the level was running, so that a pause does not use up
// a slot's slice. The stamps are copied under the lock and worked on afterwards, which keeps them
// consistent with each other and with the time taken.
uint32_t TSchedulerLevel::ActiveTimeSince(uint64_t start, uint32_t sliceMs, bool slotHeld) const
{
    std::array<int64_t, kPauseHistory> paused, resumed;
    int64_t now = 0;
    {
        std::lock_guard<std::recursive_mutex> scheduler(SchedulerLock());
        paused = m_aullPausedAt;
        resumed = m_aullResumedAt;
        now = Now();
    }
    const auto t0 = static_cast<int64_t>(start);
    const int64_t p0 = paused[0], r0 = resumed[0];
    // Nothing was resumed since t0. A level running since before then has used the whole slice;
    // equal stamps mean that it was never paused, and the slot's hold decides. If the pause is the
    // newer stamp, time counts up to it: t0 1000 and a pause at 1400 give 400, a pause at 900
    // gives 0.
    if (r0 <= t0) {
        if (p0 < r0)
            return sliceMs;
        if (p0 == r0)
            return slotHeld ? 0 : sliceMs;
        return p0 > t0 ? static_cast<uint32_t>(p0 - t0) : 0;
    }
    // Running intervals, newest first; each adds its part after t0.
    int64_t total = 0;
    // Adds the part of an interval that lies after t0 and answers true once an interval reaches
    // back to t0, since older ones cannot add more.
    auto add = [&](int64_t from, int64_t to) {
        total += std::max<int64_t>(0, to - std::max(from, t0));
        return from <= t0;
    };
    // A running level has an open newest interval, so each older resume pairs with the pause one
    // index below. With t0 1000, resumes at 1500 and 900, a pause at 1200 and now 1800, the parts
    // are 300 and 200, together 500.
    const bool runningNow = r0 > p0 || (r0 == p0 && !slotHeld);
    if (runningNow) {
        if (add(r0, now))
            return static_cast<uint32_t>(total);
        for (int j = 1; j < kPauseHistory; ++j)
            if (add(resumed[j], paused[j - 1]))
                return static_cast<uint32_t>(total);
        // The history does not reach back to t0. The time from t0 to the oldest known pause is
        // counted as running throughout, so the result can be too high but not too low there.
        add(t0, paused[kPauseHistory - 1]);
    } else {
        for (int j = 0; j < kPauseHistory; ++j)
            if (add(resumed[j], paused[j]))
                break;
    }
    return static_cast<uint32_t>(total);
}

// A stop request ends the wait too, since a thread that is to stop must not sit out a pause.
void TSchedulerLevel::WaitWhilePaused(uint8_t slot) const
{
    while (m_bPaused.load(std::memory_order_acquire) && !IsSlotStopRequested(slot))
        std::this_thread::sleep_for(kHeldPoll);
}

// Serves a steering request aimed at the slot's thread and level; for any other request it returns
// unchanged. The end of a slice passes true, which ends the slot as steered. Collecting a result
// passes false, since that slot is finished already and just the request has to be cleared.
void TSchedulerLevel::ConsumeSteeringRequest(uint8_t slot, bool markFinished)
{
    TSearchControl& control = m_pNode->problem->m_ctl;
    const TChessboard* analysed = m_apAnalysedNode[slot];
    if (!analysed || control.State() != CS_REQUEST || !control.IsFor(DataOf(*analysed).m_shThreadNumber) ||
        (analysed->halfMovesLeft | 1) != control.RequestLevel())
        return;
    // A slot that finished by itself keeps its own result. For the others the finished flag goes
    // first, as in the slot thread, so that a reader who sees the result sees the flag too.
    if (markFinished && !m_abFinished[slot].load(std::memory_order_acquire)) {
        m_abFinished[slot].store(true, std::memory_order_release);
        m_acResult[slot].store(kSlotSteered, std::memory_order_release);
        // The slot thread stays held otherwise, and the destructor would wait for it for ever.
        DataOf(*analysed).m_ucStopState.store(kCancelMark, std::memory_order_relaxed);
    }
    // The request is served here: back to the state before it (a stop in force stays).
    while (!control.TryRestoreSavedPair() && !control.IsStopAll() && !CheckStopRequest())
        std::this_thread::yield();
}

// Gives the slot one slice and answers its result, or kSlotNoResult when the slice ran out first.
// In that case the slot is left held and stays in the awaited set, where NextSlotToAwait finds it
// should it finish later.
int8_t TSchedulerLevel::WaitForSlotResult(uint8_t slot)
{
    // A finished slot answers at once.
    if (m_abFinished[slot].load(std::memory_order_acquire))
        return m_acResult[slot].load(std::memory_order_acquire);
    // Mark the slot awaited.
    for (int attempt = 0;; ++attempt) {
        try {
            m_setAwaited.insert(slot);
            break;
        } catch (const std::bad_alloc&) {
            if (attempt > 0)
                std::this_thread::yield();
        }
    }
    TThreadAnalysisData& owner = DataOf(*m_pNode);
    auto ownerHeldOrPaused = [&] {
        return m_bPaused.load(std::memory_order_acquire) ||
            owner.m_ucStopState.load(std::memory_order_relaxed) == kHoldMark;
    };
    const platform::Thread* thread = m_ahThread[slot].get();
    const TSlotThreadWait wait = g_pfnSlotThreadWait.load(std::memory_order_acquire);
    int32_t v = 0;
    for (;;) {
        // Wait while the owner holds or pauses it.
        while (ownerHeldOrPaused() && !IsSlotStopRequested(slot))
            std::this_thread::sleep_for(kHeldPoll);
        // Give the slot a time slice.
        v = SlotTimeSlice(slot);
        // A slot held since an earlier slice runs again.
        if (!m_abHeld[slot].load(std::memory_order_acquire))
            break;
        // The others are held first, because SetSlotHeld refuses to release a slot while another
        // runs unheld.
        if (AnyOtherSlotRunsUnheld(slot))
            HoldRunningSlots();
        std::unique_lock<std::recursive_mutex> scheduler(SchedulerLock());
        // Tested again under the scheduler lock, without which the level cannot be paused. A pause
        // that came in since the first test sends the loop back to waiting, so a paused level gets
        // no running slot.
        if (ownerHeldOrPaused() && !IsSlotStopRequested(slot))
            continue;
        SetSlotHeld(slot, false, false);
        break;
    }
    // Wait for the slice; time while the level is paused does not count.
    uint32_t ms = SlotSliceMs(v);
    int64_t t0 = Now();
    // A slot without a thread counts as ended, so that its stored result is read at once.
    bool ended = !thread || wait(*thread, ms);
    while (!ended) {
        // The result can be there before the thread itself has ended, so it is looked for after
        // each wait that timed out.
        if (m_acResult[slot].load(std::memory_order_acquire) != kSlotNoResult)
            break;
        const uint32_t e = ActiveTimeSince(static_cast<uint64_t>(t0), ms,
            DataOf(*m_apAnalysedNode[slot]).m_ucStopState.load(std::memory_order_relaxed) != 0);
        WaitWhilePaused(slot);
        // Of a 3000 ms slice, 2980 ms of running time end it, as less than the slack is left.
        // After 1400 ms, with the rest lost to a pause, the loop goes on with 1600 ms.
        if (e + kSliceSlackMs >= ms) {
            // The slice is used up.
            SetSlotHeld(slot, true, false);
            m_adwCharge[slot] += SlotSliceCharge(v);
            // The slot may have finished just before the hold took effect; its result is then
            // collected now instead of after another round.
            if (m_acResult[slot].load(std::memory_order_acquire) != kSlotNoResult)
                break;
            if (AnyOtherSlotRunsUnheld(-1))
                HoldRunningSlots();
            ConsumeSteeringRequest(slot, true);
            return kSlotNoResult;
        }
        // Cannot wrap below 0: the test above has left e smaller than ms by more than the slack.
        ms -= e;
        bool collected = false;
        while (m_bPaused.load(std::memory_order_acquire) && !IsSlotStopRequested(slot)) {
            std::this_thread::sleep_for(kHeldPoll);
            if (m_acResult[slot].load(std::memory_order_acquire) != kSlotNoResult) {
                collected = true;
                break;
            }
        }
        if (collected)
            break;
        t0 = Now();
        ended = wait(*thread, ms);
    }
    // Collected.
    m_abFinished[slot].store(true, std::memory_order_release);
    if (AnyOtherSlotRunsUnheld(-1))
        HoldRunningSlots();
    // The slot is finished, so only a request that was addressed to it remains to be cleared.
    ConsumeSteeringRequest(slot, false);
    m_setAwaited.erase(slot);
    return m_acResult[slot].load(std::memory_order_acquire);
}

uint16_t TSchedulerLevel::NextSlotToAwait(bool checkBudget)
{
    // A slot whose wait ended at a slice end and that has finished since.
    for (auto it = m_setAwaited.begin(); it != m_setAwaited.end(); ++it) {
        if (m_abFinished[*it].load(std::memory_order_acquire)) {
            // Copied before the erase, which makes the iterator invalid.
            const uint8_t slot = *it;
            m_setAwaited.erase(it);
            return slot;
        }
    }
    // Every running slot has used the level's budget: start the next move instead.
    if (checkBudget && m_bWithinSchedulerLevels) {
        if (m_ucRunning.load(std::memory_order_acquire) == 0)
            return kNoSlotToAwait;
        // The slot with the smallest charge decides: as long as one running slot is below the
        // budget, no new move is called for. The starting value remains if no slot runs any more,
        // and the test below then does not apply.
        uint32_t least = UINT32_MAX;
        for (int i = 0; i < kSchedulerSlots; ++i)
            if (IsSlotRunning(static_cast<uint8_t>(i)))
                least = std::min(least, m_adwCharge[i]);
        int32_t base = 0, contended = 0, factor = 0;
        SliceTable(base, contended, factor, false);
        // The budget is the charge of one full base slice: with base 3 it is 30, reached by one
        // slice of 3 seconds or by thirty slices of 100 ms.
        if (least != UINT32_MAX && least >= 10u * static_cast<uint32_t>(base))
            return kNoSlotToAwait;
    }
    // The weighted choice: a later slot replaces the best while the best's charge exceeds
    // the later one's times a weight that grows with the distance.
    std::lock_guard<std::mutex> lock(m_csLevel);
    int best = -1;
    for (int c = 0; c < kSchedulerSlots; ++c) {
        if (!IsSlotRunning(static_cast<uint8_t>(c)))
            continue;
        if (best < 0) {
            best = c;
            continue;
        }
        // A neighbour weighs 5, or 3 if favoured. If the best has a charge of 50 and the next slot
        // 10, then 50 is not above 5 times 10 and the best stays; a favoured neighbour gives 30
        // and takes over.
        const uint32_t w = static_cast<uint32_t>(c - best + (IsSlotFavoured(static_cast<uint8_t>(c)) ? 2 : 4));
        // The first later slot that fails to take over ends the search, so slots beyond it are not
        // compared even if their charge is lower.
        if (m_adwCharge[best] <= m_adwCharge[c] * w)
            break;
        best = c;
    }
    return best < 0 ? kNoSlotToAwait : static_cast<uint16_t>(best);
}

// Sets the slot's fields directly and leaves the running count, the move count and the result as
// they are; methods that read those need them set separately.
void TSchedulerLevel::SetSlotStateForTest(uint8_t slot, bool started, bool held, bool finished, uint32_t charge,
    TChessboard* analysed)
{
    m_abNotStarted[slot].store(!started, std::memory_order_release);
    m_abHeld[slot].store(held, std::memory_order_release);
    m_abFinished[slot].store(finished, std::memory_order_release);
    m_adwCharge[slot] = charge;
    m_apAnalysedNode[slot] = analysed;
}

// ---- The owner's opening ----

std::unique_ptr<TSchedulerLevel> OpenSchedulerLevel(TChessboard& node, uint8_t slotLimit, bool limited,
    TSlotAnalysis analysis, bool& cancelled)
{
    // Tells the two null answers apart: true for a stop of this thread, false when its map already
    // holds the most levels allowed.
    cancelled = false;
    TThreadAnalysisData& data = DataOf(node);
    const uint16_t l = node.halfMovesLeft;
    TSchedulerLevel* parent = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(data.m_csSchedulerLevels);
        if (data.m_ucStopState.load(std::memory_order_relaxed) >= kCancelMark ||
            node.problem->m_ctl.IsStopFor(data.m_shThreadNumber)) {
            cancelled = true;
            return nullptr;
        }
        auto& levels = data.m_mapSchedulerLevels;
        if (levels.size() >= kMaxSchedulerLevelsPerThread)
            return nullptr;
        // The parent is the level two half-moves higher: a node with 5 left looks for key 7. If
        // there is none, an enclosing level is searched for, except at the topmost scheduler
        // level, which with a task of 11 and 2 multithreading levels is the node with 7 left.
        auto above = levels.find(static_cast<uint16_t>(l + 2));
        if (above != levels.end())
            parent = above->second;
        else if (l != node.taskHalfMoves - 2 * node.problem->m_byLevels)
            parent = FindEnclosingSchedulerLevel(data, l);
    }
    std::unique_ptr<TSchedulerLevel> level = limited
        ? std::make_unique<TSchedulerLevel>(node, parent, slotLimit, slotLimit)
        : std::make_unique<TSchedulerLevel>(node, parent, slotLimit);
    // Set before the level is returned, so a slot thread the caller starts finds its analysis in
    // place.
    level->SetSlotAnalysis(analysis);
    std::lock_guard<std::recursive_mutex> lock(data.m_csSchedulerLevels);
    // The map holds a bare pointer while the caller owns the level; the destructor takes the entry
    // out again.
    data.m_mapSchedulerLevels[l] = level.get();
    return level;
}
