#include "threads/level_launcher.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/debug_out.h"
#include "platform/spin_flag.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "search/search_control.h"
#include "threads/root_chessboard.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"
#include "threads/thread_numbers.h"

namespace {

std::atomic<TLevelWorkerStartGate> g_pfnStartGate{nullptr};

// The level-stop lock: the generic launchers address a stop to one worker at a time under it.
std::mutex& LevelStopLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

template <class TSlot>
constexpr bool kAddressesUnderLevelLock = std::is_same_v<TSlot, SearchThreadSlot>;

// A stop addressed to the calling thread itself (not one of every thread).
bool IsOwnStop(const TSearchControl& ctl, int16_t self) { return ctl.State() == CS_STOP && ctl.Thread() == self; }

// One launch's records; destroying it joins every started thread and frees the clones.
template <class TSlot>
struct TLaunch {
    TLevelSlotDeque<TSlot> slots;
    std::unique_ptr<TMove[]> table;
    std::unique_ptr<uint8_t[]> rowCounts;
    std::vector<const platform::Thread*> pending;
    std::vector<uint8_t> index;
    std::vector<TChessboard*> nodeStacks;

    bool Running(size_t i) const { return slots[i].m_cState.load(std::memory_order_acquire) > 0; }
    bool Ended(size_t i) const { return slots[i].m_hThread && slots[i].m_hThread->HasEnded(); }
    void AwaitAll(size_t except = SIZE_MAX) const
    {
        for (size_t i = 0; i < slots.Size(); ++i)
            while (i != except && Running(i))
                std::this_thread::yield();
    }
    // Any slot that is done with a mate.
    bool AnyMate() const
    {
        for (size_t i = 0; i < slots.Size(); ++i)
            if (slots[i].m_cState.load(std::memory_order_acquire) == kSlotDone && slots[i].m_cResult == 1)
                return true;
        return false;
    }
    // The display forgets every started worker.
    void ReportEnd() const
    {
        if (const TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_acquire))
            for (TChessboard* stack : nodeStacks)
                progress(nullptr, reinterpret_cast<uint64_t>(stack));
    }
};

enum class TLevelEnd : uint8_t { Merge, Mate, Stop };

// The stop path: the stop addressed to the calling thread goes to each running worker in turn,
// then back to the calling thread.
template <class TSlot>
int8_t HandStopDown(TLaunch<TSlot>& launch, TSearchControl& ctl, int16_t self)
{
    int16_t holder = self;
    for (size_t i = 0; i < launch.slots.Size(); ++i) {
        const int16_t number = launch.slots[i].m_shThreadNumber;
        for (bool handed = false; !handed && launch.Running(i);) {
            int16_t target;
            while (ctl.State() == CS_STOP && (target = ctl.Thread()) != kAllThreads && target != holder)
                std::this_thread::yield();
            if (ctl.IsStopAll())
                goto handedDown;
            {
                platform::SpinFlagGuard guard(ctl.m_bSpin);
                if (ctl.m_byState.load(std::memory_order_relaxed) >= CS_STOP &&
                    ctl.m_shThread.load(std::memory_order_relaxed) == kAllThreads)
                    continue;
                ctl.m_shThread.store(number, std::memory_order_relaxed);
                ctl.m_byState.store(CS_STOP, std::memory_order_release);
            }
            holder = number;
            handed = true;
            while (launch.Running(i) && !launch.Ended(i)) {
                if (ctl.Thread() != number) {
                    handed = false;  // the worker handed it on: wait for it to come back
                    break;
                }
                std::this_thread::yield();
            }
        }
    }
handedDown : {
    platform::SpinFlagGuard guard(ctl.m_bSpin);
    if (ctl.m_shThread.load(std::memory_order_relaxed) != kAllThreads)
        ctl.m_shThread.store(self, std::memory_order_release);
}
    launch.AwaitAll();
    launch.ReportEnd();
    return 0;
}

// The mate path: every other running worker is stopped in worker order, one at a time. A stop
// addressed to the calling thread meanwhile sends the launch to the stop path (answer 0).
template <class TSlot>
int8_t StopOtherWorkers(TLaunch<TSlot>& launch, TSearchControl& ctl, int16_t self, size_t mated)
{
    for (size_t i = 0; i < launch.slots.Size(); ++i) {
        if (i == mated)
            continue;
        const int16_t number = launch.slots[i].m_shThreadNumber;
        for (bool stopped = false; !stopped && launch.Running(i);) {
            int16_t target;
            while (ctl.State() == CS_STOP && (target = ctl.Thread()) != kAllThreads && target != number) {
                if (target == self)
                    return HandStopDown(launch, ctl, self);
                std::this_thread::yield();
            }
            if (ctl.IsStopAll())
                goto allStopped;
            {
                // Held only while addressing: a worker's own launcher may need it for its workers.
                std::unique_lock<std::mutex> lock(LevelStopLock(), std::defer_lock);
                if constexpr (kAddressesUnderLevelLock<TSlot>)
                    lock.lock();
                if (!ctl.RaiseState(CS_STOP, number))
                    continue;
            }
            stopped = true;
            while (launch.Running(i) && !launch.Ended(i)) {
                if (ctl.Thread() != number) {
                    stopped = false;  // passed on by the worker; it comes back to it
                    break;
                }
                std::this_thread::yield();
            }
            if (stopped) {
                std::unique_lock<std::mutex> lock(LevelStopLock(), std::defer_lock);
                if constexpr (kAddressesUnderLevelLock<TSlot>)
                    lock.lock();
                ctl.WithdrawOwnStop(number);
            }
        }
    }
allStopped:
    launch.AwaitAll(mated);
    launch.ReportEnd();
    return 1;
}

}  // namespace

TLevelPlan PlanLevel(const TChessboard& node, uint8_t count)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const TChessProblem& problem = *node.problem;
    const int threadsPerLevel = std::max<int>(1, data.m_ucThreadsPerLevel);
    TLevelPlan plan;
    int n = std::min<int>(count, threadsPerLevel);
    const TRootChessboard* root = problem.m_byBoardThreads > 1 ? problem.GetRootBoard() : nullptr;
    if (root && root->m_uiPreviousThreadCount > 1 && root->m_uiPreviousThreadCount < static_cast<uint32_t>(n))
        n = static_cast<int>(root->m_uiPreviousThreadCount);
    plan.workers = static_cast<uint8_t>(std::min(n, kMaxLevelWorkers));
    plan.blockSize = static_cast<uint8_t>(ChildThreadBlockSize(node));
    const int64_t first = FirstChildThreadNumber(node);
    // A level whose start passes 16 bits has no thread numbers at all.
    plan.numbersFit = ChildLevelStart(node) <= INT16_MAX && first >= 0 && first + threadsPerLevel - 1 <= INT16_MAX;
    plan.firstNumber = plan.numbersFit ? static_cast<int32_t>(first) : -1;
    return plan;
}

size_t LevelWorkerStackBytes(uint16_t taskHalfMoves)
{
    return std::max(kLevelWorkerMinStack, kLevelWorkerStackPerHalfMove * taskHalfMoves);
}

void DealMoves(const TMove* moves, uint8_t count, uint8_t workers, TMove* table, uint8_t* rowCounts)
{
    const size_t width = (count + workers - 1u) / workers;
    std::fill(rowCounts, rowCounts + workers, uint8_t{0});
    for (size_t i = 0; i < count; ++i)
        table[(i % workers) * width + i / workers] = moves[i];
    for (size_t i = 0; i < count; ++i)
        ++rowCounts[i % workers];
}

void RaiseWorkerError(TChessProblem* problem, const std::string& message)
{
    if (!problem)
        return;
    std::lock_guard<std::mutex> lock(problem->m_cs);
    if (problem->m_bWorkerError.load(std::memory_order_relaxed) == 0)
        problem->m_wsWorkerError = message;
    problem->m_bWorkerError.store(1, std::memory_order_release);
}

TLevelWorkerStartGate SetLevelWorkerStartGate(TLevelWorkerStartGate gate)
{
    return g_pfnStartGate.exchange(gate, std::memory_order_acq_rel);
}

template <class TSlot>
int8_t LaunchLevel(TChessboard& node, uint8_t count, const TMove* moves, const typename TSlot::TParameters& parameters,
    TLevelThreadProc<TSlot> threadProc)
{
    // Nothing to share, or a stop in force for this thread.
    if (count == 0)
        return 0;
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    TSearchControl& ctl = problem.m_ctl;
    const int16_t self = data.m_shThreadNumber;
    if (ctl.IsStopFor(self))
        return 0;
    // Workers and their numbers; a node at the bottom of the stack has no child entry.
    const TLevelPlan plan = PlanLevel(node, count);
    const uint16_t p = node.halfMovesLeft;
    if (!plan.numbersFit || p + 1 >= kNodeStackSize)
        return kNoWorkerStarted;
    const uint8_t n = plan.workers;
    const size_t width = (count + n - 1u) / n;

    // The share table and the bookkeeping.
    TLaunch<TSlot> launch;
    try {
        launch.table = std::make_unique<TMove[]>(n * width);
        launch.rowCounts = std::make_unique<uint8_t[]>(n);
        launch.slots.Resize(n);
        launch.pending.reserve(n);
        launch.index.reserve(n);
        launch.nodeStacks.reserve(n);
    } catch (const std::bad_alloc&) {
        return kNoWorkerStarted;
    }
    DealMoves(moves, count, n, launch.table.get(), launch.rowCounts.get());

    // One worker after the other; a failure cancels those started before it.
    auto abandon = [&](size_t started) {
        for (size_t i = 0; i < started; ++i)
            launch.slots[i].m_cState.exchange(kSlotCancelled, std::memory_order_acq_rel);
        if (!launch.pending.empty())
            platform::WaitForThreads(launch.pending, true, platform::kWaitForever);
        return kNoWorkerStarted;
    };
    const size_t stack = LevelWorkerStackBytes(node.taskHalfMoves);
    const TLevelWorkerStartGate gate = g_pfnStartGate.load(std::memory_order_acquire);
    TChessboard source = data.m_pOwnerNode ? *data.m_pOwnerNode : node;
    source.analysisData = &data;
    for (uint8_t k = 0; k < n; ++k) {
        TSlot& slot = launch.slots[k];
        try {
            slot.m_pOwnedNode = std::make_unique<TOwnedChessboard>(source);
        } catch (const std::exception&) {
            return abandon(k);
        }
        TThreadAnalysisData& clone = *slot.m_pOwnedNode->get()->analysisData;
        const auto number = static_cast<int16_t>(plan.firstNumber + k);
        clone.m_pParentSettings = &data;
        clone.m_pParentNodeStack = data.m_pNodeStack;
        clone.m_shThreadNumber = number;
        slot.m_shThreadNumber = number;
        // The ancestors' progress entries stay with the first clone only.
        for (int i = p + 1; i < kNodeStackSize; ++i) {
            data.m_aucPlyMoveCount[i].store(0, std::memory_order_relaxed);
            data.m_apPlyMoves[i].store(nullptr, std::memory_order_relaxed);
        }
        // The clone's entry p + 1 holds its copy of the calling node.
        slot.m_pNode = &clone.m_pNodeStack[p + 1];
        *slot.m_pNode = node;
        slot.m_pNode->analysisData = &clone;
        slot.SetParameters(parameters);
        slot.m_ucMoveCount = launch.rowCounts[k];
        slot.m_pMoves = &launch.table[k * width];
        launch.nodeStacks.push_back(clone.m_pNodeStack);
        std::unique_ptr<platform::Thread> thread;
        if (!gate || gate(k))
            thread =
                platform::Thread::Start([threadProc, s = &slot] { threadProc(s); }, stack, problem.m_nThreadPriority);
        if (!thread)
            return abandon(k);
        slot.m_dwThreadId = thread->Id();
        slot.m_hThread = std::move(thread);
        launch.pending.push_back(slot.m_hThread.get());
        launch.index.push_back(k);
    }

    // Release.
    for (uint8_t k = 0; k < n; ++k)
        launch.slots[k].m_cState.exchange(kSlotRunning, std::memory_order_acq_rel);

    // Wait and merge one by one.
    int8_t result = 0;
    uint16_t minValue = 0xFFFF;
    TLevelEnd end = TLevelEnd::Merge;
    size_t mated = 0;
    while (!launch.pending.empty() && end == TLevelEnd::Merge) {
        const int all = platform::WaitForThreads(launch.pending, true, 0);
        if (all == 0 || all == platform::kWaitFailed)
            break;
        int any;
        while ((any = platform::WaitForThreads(launch.pending, false, 1)) == platform::kWaitTimedOut) {
            if (IsOwnStop(ctl, self)) {
                end = TLevelEnd::Stop;
                break;
            }
        }
        if (end != TLevelEnd::Merge || any < 0)
            continue;
        const size_t k = launch.index[static_cast<size_t>(any)];
        // The thread's end, seen under the wait's lock, orders its result before this read.
        const TSlot& slot = launch.slots[k];
        int8_t r = slot.m_cResult;
        const uint16_t v = slot.m_usPlyValue;
        if (r != 1 && launch.AnyMate())
            r = 1;
        if (r == 1) {
            end = TLevelEnd::Mate;
            mated = k;
            break;
        }
        if (r == -3)
            minValue = std::min(minValue, v);
        result = std::min(result, r);
        launch.pending.erase(launch.pending.begin() + any);
        launch.index.erase(launch.index.begin() + any);
    }
    if (end == TLevelEnd::Stop)
        return HandStopDown(launch, ctl, self);
    if (end == TLevelEnd::Mate)
        return StopOtherWorkers(launch, ctl, self, mated);

    // Final merge. Every -3 worker's value counts, whether it was collected one by one or
    //     found ended by the wait for all: the entry must not depend on timing.
    launch.AwaitAll();
    bool mate = false;
    for (size_t k = 0; k < n; ++k) {
        const TSlot& slot = launch.slots[k];
        mate |= slot.m_cResult == 1;
        result = std::min(result, slot.m_cResult);
        if (slot.m_cResult == -3)
            minValue = std::min(minValue, slot.m_usPlyValue);
    }
    launch.ReportEnd();
    if (mate)
        return 1;
    if (result == -3)
        data.m_ausPlyValue[p] = minValue == 0xFFFF ? 0 : minValue;
    return result;
}

template <class TSlot>
uint32_t RunLevelWorker(TSlot& slot, TLevelSearch<TSlot> search)
{
    // Wait for release; a cancelled slot is left as it is.
    int8_t state;
    while ((state = slot.m_cState.load(std::memory_order_acquire)) == kSlotWaiting)
        std::this_thread::yield();
    if (state == kSlotCancelled)
        return 1;
    slot.m_cState.exchange(kSlotRunning, std::memory_order_acq_rel);
    if (slot.m_dwThreadId == 0)
        slot.m_dwThreadId = platform::CurrentThreadId();

    // The share goes to the node's data; the root is the top of the node's line.
    TChessboard& node = *slot.m_pNode;
    TThreadAnalysisData& data = *node.analysisData;
    data.m_ucHandOverMode = 2;
    data.m_ucHandedMoveCount = slot.m_ucMoveCount;
    data.m_pHandedMoves = slot.m_pMoves;
    TChessboard* top = &node;
    while (top->parent)
        top = top->parent;
    data.m_pRootNode = top;

    // The search.
    int8_t result = 0;
    try {
        result = search(slot);
    } catch (const std::exception& e) {
        RaiseWorkerError(node.problem, e.what());
    } catch (...) {
        RaiseWorkerError(node.problem, "unknown exception in a level worker");
    }

    // The own stop withdrawn, the value and the result published.
    if (node.problem)
        WithdrawOwnStop(*node.problem, data);
    slot.m_usPlyValue = data.m_ausPlyValue[node.halfMovesLeft + 1];
    if constexpr (std::is_same_v<TSlot, ThreadSlot>) {
        char line[160];
        std::snprintf(line, sizeof line, "Thread num.%d has completed (status=%d, pending=%d, handle=%zd, threadId=%d)",
            static_cast<int>(slot.m_shThreadNumber), static_cast<int>(result), 0,
            static_cast<ptrdiff_t>(reinterpret_cast<intptr_t>(slot.m_hThread.get())),
            static_cast<int>(slot.m_dwThreadId));
        platform::DebugOut(line);
    }
    data.HandPositionsToParent();
    slot.m_cResult = result;
    slot.m_cState.exchange(kSlotDone, std::memory_order_acq_rel);
    return 1;
}

template int8_t LaunchLevel<ThreadSlot>(TChessboard&, uint8_t, const TMove*, const ThreadSlot::TParameters&,
    TLevelThreadProc<ThreadSlot>);
template int8_t LaunchLevel<SearchThreadSlot>(TChessboard&, uint8_t, const TMove*, const SearchThreadSlot::TParameters&,
    TLevelThreadProc<SearchThreadSlot>);
template uint32_t RunLevelWorker<ThreadSlot>(ThreadSlot&, TLevelSearch<ThreadSlot>);
template uint32_t RunLevelWorker<SearchThreadSlot>(SearchThreadSlot&, TLevelSearch<SearchThreadSlot>);
