#include "threads/scheduler_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "search/search_control.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kPlies = 31;
constexpr uint64_t kClockStart = 100000;

// A level whose slots a test may shape without threads.
class TestLevel : public TSchedulerLevel {
public:
    using TSchedulerLevel::SetCheckRunForTest;
    using TSchedulerLevel::SetMoveCountForTest;
    using TSchedulerLevel::SetRunningForTest;
    using TSchedulerLevel::SetSlotStateForTest;
    using TSchedulerLevel::TSchedulerLevel;
    // Slot threads that never started: clear the shaped slots before the level goes.
    void ForgetShapedSlots()
    {
        for (int i = 0; i < kSchedulerSlots; ++i)
            SetSlotStateForTest(static_cast<uint8_t>(i), false, false, false, 0, nullptr);
        SetRunningForTest(0);
    }
};

// Analyses until the slot thread is stopped (stop state 2), then answers "no mate".
int8_t RunUntilStopped(TChessboard& node)
{
    while (node.analysisData->m_ucStopState.load() < kCancelMark)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return kNodeNoMate;
}

// A problem with MultithreadingLevels 1 and scheduler levels 6 (the default option 5) and the
// owner thread's node at `halfMovesLeft`.
class SchedulerLevelTest : public testing::Test {
protected:
    SchedulerLevelTest() : m_clock(kClockStart), m_scopedClock(m_clock)
    {
        m_problem.m_byLevels = 1;
        m_problem.m_bySchedulerLevels = 6;
        m_problem.m_ctl.ResetForRun();
    }

    // The owner's White node with `halfMovesLeft` left; its child slot gets the position after a
    // move.
    TChessboard& OwnerNode(uint16_t halfMovesLeft)
    {
        TChessboard& node = *m_owner;
        node.problem = &m_problem;
        node.taskHalfMoves = kPlies;
        node.halfMovesLeft = halfMovesLeft;
        return node;
    }
    TChessboard& Child(TChessboard& node)
    {
        TChessboard& child = node.analysisData->m_pNodeStack[node.halfMovesLeft];
        child = node;
        child.parent = &node;
        child.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
        return child;
    }
    // A node with thread data of its own, standing for a slot thread's analysed node.
    TChessboard* SlotNode(uint16_t halfMovesLeft)
    {
        auto& board = m_slotBoards.emplace_back(std::make_unique<TOwnedChessboard>());
        (*board)->problem = &m_problem;
        (*board)->taskHalfMoves = kPlies;
        (*board)->halfMovesLeft = halfMovesLeft;
        return board->get();
    }
    static uint8_t Stop(const TChessboard* node) { return node->analysisData->m_ucStopState.load(); }

    platform::FakeClock m_clock;
    platform::ScopedClock m_scopedClock;
    TChessProblem m_problem;
    TOwnedChessboard m_owner;
    std::vector<std::unique_ptr<TOwnedChessboard>> m_slotBoards;
};

// Another thread holds the scheduler lock from construction until Release.
class SchedulerLockHeldElsewhere {
public:
    SchedulerLockHeldElsewhere()
    {
        m_pHolder = platform::StartOwnThread([this] {
            std::lock_guard<std::recursive_mutex> lock(SchedulerLock());
            m_taken.set_value();
            m_release.get_future().wait();
        });
        m_taken.get_future().wait();
    }
    ~SchedulerLockHeldElsewhere() { Release(); }
    void Release()
    {
        if (!m_pHolder)
            return;
        m_release.set_value();
        m_pHolder->Join();
        m_pHolder.reset();
    }

private:
    std::promise<void> m_taken, m_release;
    std::unique_ptr<platform::Thread> m_pHolder;
};

// Half-moves left of a node at level index k + 6 (k = 0 the deepest scheduler level).
uint16_t NodeAtK(int k) { return static_cast<uint16_t>(kPlies - 2 * (k + 6)); }

}  // namespace

TEST(LowerThreadPriority, TwoStepsDown)
{
    const struct {
        int priority, twice;
    } cases[] = {{0, -2}, {2, 0}, {15, 1}, {-1, -15}, {-15, -15}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority);
        EXPECT_EQ(LowerThreadPriority(LowerThreadPriority(c.priority)), c.twice);
    }
}

TEST(SlotThreadStackBytes, TwoKilobytesAPlyAtLeastOneMebibyte)
{
    EXPECT_EQ(SlotThreadStackBytes(511), size_t{1} << 20);
    EXPECT_EQ(SlotThreadStackBytes(599), size_t{599} * 2048);
}

// Slot values per k: base, contended (an earlier slot runs, slot not favoured), favoured.
TEST_F(SchedulerLevelTest, SlicesFollowTheLevelsDepth)
{
    const struct {
        int k;
        int32_t base, contended, favoured;
    } cases[] = {{-5, 25, 5, 10}, {0, 3, -1, 1}, {-1, 5, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        TChessboard& node = OwnerNode(NodeAtK(c.k));
        TestLevel level(node, nullptr, 2);  // slots 0 and 1 preferred
        EXPECT_EQ(level.LevelIndex(), c.k + 6);
        level.SetMoveCountForTest(4);
        level.SetSlotStateForTest(0, true, false, false, 0, SlotNode(20));
        EXPECT_EQ(level.SlotTimeSlice(0), c.base);
        level.SetSlotStateForTest(1, true, true, false, 0, SlotNode(20));
        level.SetSlotStateForTest(3, true, true, false, 0, SlotNode(20));
        level.SetRunningForTest(3);
        EXPECT_EQ(level.SlotTimeSlice(1), c.favoured);
        EXPECT_EQ(level.SlotTimeSlice(3), c.contended);
        level.ForgetShapedSlots();
    }
    EXPECT_EQ(SlotSliceMs(25), 25000u);
    EXPECT_EQ(SlotSliceMs(0), 300u);
    EXPECT_EQ(SlotSliceMs(-1), 100u);
    EXPECT_EQ(SlotSliceCharge(0), 3u);
    EXPECT_EQ(SlotSliceCharge(-1), 1u);
    EXPECT_EQ(SlotSliceCharge(5), 50u);
}

// Problem values above the tables' reach take the top row.
TEST_F(SchedulerLevelTest, LevelsAboveTheTablesTakeTheTopRow)
{
    m_problem.m_bySchedulerLevels = 12;
    TChessboard& node = OwnerNode(kPlies - 2);  // index 1, k = -11
    TestLevel level(node, nullptr, 0);
    EXPECT_EQ(level.SlotTimeSlice(0), 83);
}

TEST_F(SchedulerLevelTest, LimitedLevelSlicesAndBudget)
{
    TChessboard& node = OwnerNode(NodeAtK(2));  // below the scheduler levels
    TestLevel level(node, nullptr, 3, 3);
    level.SetMoveCountForTest(8);
    level.SetCheckRunForTest(5);  // slot 4 favoured by a check
    level.SetSlotStateForTest(0, true, false, false, 0, SlotNode(20));
    level.SetRunningForTest(1);
    EXPECT_EQ(level.SlotTimeSlice(0), 6);  // the only running slot
    for (uint8_t slot : {2, 4, 6})
        level.SetSlotStateForTest(slot, true, true, false, 0, SlotNode(20));
    level.SetRunningForTest(4);
    EXPECT_EQ(level.SlotTimeSlice(2), 2);   // below the slot limit
    EXPECT_EQ(level.SlotTimeSlice(4), 1);   // favoured
    EXPECT_EQ(level.SlotTimeSlice(6), -1);  // any other
    // The budget: every running slot charged 60 (ten slices of 6 s) ends the waiting.
    for (uint8_t slot : {0, 2, 4, 6})
        level.SetSlotStateForTest(slot, true, slot != 0, false, 60, level.AnalysedNode(slot));
    EXPECT_EQ(level.NextSlotToAwait(true), kNoSlotToAwait);
    level.SetSlotStateForTest(6, true, true, false, 59, level.AnalysedNode(6));
    EXPECT_NE(level.NextSlotToAwait(true), kNoSlotToAwait);
    level.ForgetShapedSlots();
}

TEST_F(SchedulerLevelTest, NextSlotWeighsChargesByDistance)
{
    const struct {
        const char* name;
        std::vector<std::pair<uint8_t, uint32_t>> running;  // slot, charge
        uint16_t chosen;
    } cases[] = {
        {"LaterSlotWithLessCharge", {{0, 40}, {3, 5}, {4, 10}}, 3},
        {"UnchargedNeighbour", {{0, 12}, {1, 0}}, 1},
        {"EqualChargesKeepTheFirst", {{0, 0}, {1, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard& node = OwnerNode(NodeAtK(0));
        TestLevel level(node, nullptr, 0);
        for (const auto& [slot, charge] : c.running)
            level.SetSlotStateForTest(slot, true, true, false, charge, SlotNode(20));
        level.SetRunningForTest(static_cast<uint8_t>(c.running.size()));
        EXPECT_EQ(level.NextSlotToAwait(false), c.chosen);
        level.ForgetShapedSlots();
    }
}

TEST_F(SchedulerLevelTest, PauseAndResumeRestoreTheRunningSlot)
{
    TChessboard& node = OwnerNode(NodeAtK(0));
    TestLevel level(node, nullptr, 0);
    TChessboard* held = SlotNode(18);
    TChessboard* running = SlotNode(18);
    level.SetMoveCountForTest(3);
    level.SetSlotStateForTest(0, true, true, false, 0, held);
    held->analysisData->m_ucStopState.store(kHoldMark);
    level.SetSlotStateForTest(2, true, false, false, 0, running);
    level.SetRunningForTest(2);

    m_clock.Advance(1000);
    EXPECT_FALSE(level.SetPaused(true));
    EXPECT_EQ(level.NewestPause(), static_cast<int64_t>(kClockStart + 1000));
    EXPECT_TRUE(level.IsSlotHeld(2));
    EXPECT_EQ(Stop(running), kHoldMark);
    // Pausing again changes nothing and leaves no stamp.
    m_clock.Advance(1000);
    EXPECT_FALSE(level.SetPaused(true));
    EXPECT_EQ(level.NewestPause(), static_cast<int64_t>(kClockStart + 1000));

    EXPECT_TRUE(level.SetPaused(false));
    EXPECT_EQ(level.NewestResume(), static_cast<int64_t>(kClockStart + 2000));
    EXPECT_TRUE(level.IsSlotHeld(0));
    EXPECT_EQ(Stop(held), kHoldMark);
    EXPECT_FALSE(level.IsSlotHeld(2));
    EXPECT_EQ(Stop(running), 0);
    EXPECT_FALSE(level.SetPaused(false));
    level.ForgetShapedSlots();
}

// A direct resume waits while another slot runs; holding a slot pauses the child levels.
TEST_F(SchedulerLevelTest, DirectHoldsAndChildLevels)
{
    TChessboard& node = OwnerNode(NodeAtK(-1));
    TestLevel level(node, nullptr, 0);
    EXPECT_EQ(level.ChildLevelsChecksum(), 0u);
    TChessboard* first = SlotNode(20);
    TChessboard* second = SlotNode(20);
    level.SetMoveCountForTest(2);
    level.SetSlotStateForTest(0, true, true, false, 0, first);
    level.SetSlotStateForTest(1, true, false, false, 0, second);
    level.SetRunningForTest(2);
    EXPECT_FALSE(level.SetSlotHeld(0, false, false));
    EXPECT_TRUE(level.IsSlotHeld(0));

    TChessboard& deeper = *SlotNode(NodeAtK(0));
    {
        TestLevel child(deeper, &level, 0);
        EXPECT_TRUE(level.HasChild(&child));
        EXPECT_EQ(level.ChildLevelsChecksum(), reinterpret_cast<uintptr_t>(&child));
        EXPECT_FALSE(level.SetSlotHeld(1, true, false));
        EXPECT_EQ(Stop(second), kHoldMark);
        EXPECT_TRUE(child.IsPaused());
    }
    EXPECT_EQ(level.ChildLevelsChecksum(), 0u);
    // Both held now: the resume goes through.
    EXPECT_TRUE(level.SetSlotHeld(0, false, false));
    EXPECT_EQ(Stop(first), 0);
    level.ForgetShapedSlots();
}

TEST_F(SchedulerLevelTest, StopRequestsForTheOwner)
{
    TChessboard& node = OwnerNode(NodeAtK(0));
    node.analysisData->m_shThreadNumber = 3;
    TestLevel level(node, nullptr, 0);
    EXPECT_EQ(level.FindLowestRunningSlot(), -1);
    TSearchControl& control = m_problem.m_ctl;
    const struct {
        const char* name;
        uint8_t state;
        int16_t thread;
        uint16_t requestPly;
        bool stop;
    } cases[] = {
        {"RequestForAnotherThread", CS_REQUEST, 4, kPlies + 2, false},
        {"StopForAll", CS_STOP, kAllThreads, 0, true},
        {"RequestAboveThePlies", CS_REQUEST, kAllThreads, kPlies + 1, true},
        {"RequestAtThePlies", CS_REQUEST, kAllThreads, kPlies, false},
        {"RequestBelow", CS_REQUEST, kAllThreads, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control.ResetForRun();
        if (c.state == CS_STOP)
            control.StopAll();
        else
            control.SendRequest(c.requestPly, c.thread, RQ_SKIP);
        EXPECT_EQ(level.CheckStopRequest(), c.stop);
        EXPECT_EQ(level.IsSlotStopRequested(0), c.stop);
    }
    control.ResetForRun();
    node.analysisData->m_ucStopState.store(kCancelMark);
    EXPECT_TRUE(level.CheckStopRequest());
    node.analysisData->m_ucStopState.store(0);
}

TEST_F(SchedulerLevelTest, NoStartAtTheThreadLimitAndNoLockTaken)
{
    TChessboard& node = OwnerNode(NodeAtK(0));
    TestLevel level(node, nullptr, 0);
    level.SetSlotAnalysis(&RunUntilStopped);
    TChessboard& child = Child(node);
    SchedulerThreadCount() += 5;
    SetSchedulerThreadLimit(5);
    // Another thread holds the scheduler lock: a start that took it would block.
    SchedulerLockHeldElsewhere holder;
    platform::Thread* started = nullptr;
    const auto start = platform::StartOwnThread([&] { started = level.StartSlotThread(child, 0, 1); });
    const bool returned = platform::WaitForThread(*start, 5000);
    holder.Release();
    EXPECT_TRUE(returned);
    start->Join();
    EXPECT_EQ(started, nullptr);
    EXPECT_EQ(level.Running(), 0);
    EXPECT_EQ(level.AnalysedNode(0), nullptr);
    SchedulerThreadCount() -= 5;
    ResetSchedulerThreadLimit();
}

// The slot's copy of the owner is made outside the scheduler lock: a start whose level cannot
// take the lock yet has already made it (the copy clears the owner's tables above its start node).
TEST_F(SchedulerLevelTest, TheSlotCopyIsMadeWithoutTheSchedulerLock)
{
    TChessboard& node = OwnerNode(NodeAtK(0));
    TestLevel level(node, nullptr, 0);
    level.SetSlotAnalysis([](TChessboard&) -> int8_t { return kNodeNoMate; });
    TChessboard& child = Child(node);
    std::atomic<uint8_t>& above = node.analysisData->m_aucPlyMoveCount[node.halfMovesLeft + 1];
    above.store(9);
    SchedulerLockHeldElsewhere holder;
    platform::Thread* started = nullptr;
    const auto start = platform::StartOwnThread([&] { started = level.StartSlotThread(child, 0, 1); });
    // The fixture's clock is fake: at most about 10 s of looks.
    for (int look = 0; look < 10000 && above.load() != 0; ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(above.load(), 0);
    EXPECT_FALSE(start->HasEnded());
    holder.Release();
    start->Join();
    ASSERT_NE(started, nullptr);
    int8_t r = kSlotNoResult;
    while ((r = level.WaitForSlotResult(0)) == kSlotNoResult) {
    }
    EXPECT_EQ(r, kNodeNoMate);
}

// A start that waits while its owner is held copies the owner before the wait: the slot still
// runs unheld once the owner is let go.
TEST_F(SchedulerLevelTest, ASlotStartedAfterItsOwnersHoldRunsUnheld)
{
    TChessboard& node = OwnerNode(NodeAtK(0));
    TestLevel level(node, nullptr, 0);
    static std::atomic<int> seenStop;
    seenStop.store(-1);
    level.SetSlotAnalysis([](TChessboard& n) -> int8_t {
        seenStop.store(n.analysisData->m_ucStopState.load());
        return kNodeNoMate;
    });
    TChessboard& child = Child(node);
    node.analysisData->m_ucStopState.store(kHoldMark);
    platform::Thread* started = nullptr;
    const auto start = platform::StartOwnThread([&] { started = level.StartSlotThread(child, 0, 1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(start->HasEnded());
    node.analysisData->m_ucStopState.store(0);
    start->Join();
    ASSERT_NE(started, nullptr);
    int8_t r = kSlotNoResult;
    while ((r = level.WaitForSlotResult(0)) == kSlotNoResult) {
    }
    EXPECT_EQ(r, kNodeNoMate);
    EXPECT_EQ(seenStop.load(), 0);
}

// Slot threads that finish: results, the mate mark, the ply value; the level goes at once.
TEST_F(SchedulerLevelTest, FinishedSlotsGiveTheirResults)
{
    TChessboard& node = OwnerNode(NodeAtK(0));
    auto level = std::make_unique<TestLevel>(node, nullptr, 0);
    level->SetSlotAnalysis([](TChessboard& n) -> int8_t {
        n.analysisData->m_ausPlyValue[n.halfMovesLeft + 1] = 77;
        return n.lastMove.from == 1 ? kNodeMate : kNodeRepetition;
    });
    TChessboard& child = Child(node);
    for (uint8_t slot = 0; slot < 2; ++slot) {
        child.lastMove.from = slot;
        ASSERT_NE(level->StartSlotThread(child, slot, 2), nullptr);
        int8_t r = kSlotNoResult;
        while ((r = level->WaitForSlotResult(slot)) == kSlotNoResult) {
        }
        EXPECT_EQ(r, slot == 1 ? kNodeMate : kNodeRepetition);
        EXPECT_EQ(level->SlotPlyValue(slot), 77);
    }
    EXPECT_EQ(level->MateSlot(), 2);
    EXPECT_EQ(level->NextSlotToAwait(false), kNoSlotToAwait);
    level.reset();
    EXPECT_EQ(SchedulerThreadCount().load(), 0u);
}

namespace {

// The wait of the slice tests: the whole time-out passes on the fake clock. When g_pauseAt
// falls inside it, the level is paused there for 2 s, which the wait's time includes.
platform::FakeClock* g_clock = nullptr;
TSchedulerLevel* g_pausedLevel = nullptr;
uint64_t g_pauseAt = 0;
bool FakeTimedWait(const platform::Thread& thread, int64_t timeoutMs)
{
    uint64_t left = static_cast<uint64_t>(timeoutMs);
    if (g_pausedLevel && g_clock->NowMs() + left > g_pauseAt) {
        const uint64_t before = g_pauseAt - g_clock->NowMs();
        g_clock->Advance(before);
        g_pausedLevel->SetPaused(true);
        g_clock->Advance(2000);
        g_pausedLevel->SetPaused(false);
        g_pausedLevel = nullptr;
        left = left > before + 2000 ? left - before - 2000 : 0;
    }
    g_clock->Advance(left);
    return thread.HasEnded();
}

class ScopedSlotWait {
public:
    explicit ScopedSlotWait(TSlotThreadWait wait) : m_pfnPrevious(InstallSlotThreadWait(wait)) {}
    ~ScopedSlotWait() { InstallSlotThreadWait(m_pfnPrevious); }

private:
    TSlotThreadWait m_pfnPrevious;
};

}  // namespace

TEST_F(SchedulerLevelTest, PauseDoesNotCountAgainstTheSlice)
{
    const ScopedSlotWait wait(&FakeTimedWait);
    TChessboard& node = OwnerNode(NodeAtK(-1));  // a 5 s slice for the only slot
    TestLevel level(node, nullptr, 0);
    level.SetSlotAnalysis(&RunUntilStopped);
    ASSERT_NE(level.StartSlotThread(Child(node), 0, 1), nullptr);
    g_clock = &m_clock;
    g_pausedLevel = &level;
    const uint64_t t0 = m_clock.NowMs();
    g_pauseAt = t0 + 2500;
    EXPECT_EQ(level.WaitForSlotResult(0), kSlotNoResult);
    const uint64_t elapsed = m_clock.NowMs() - t0;
    EXPECT_GE(elapsed, 6970u);
    EXPECT_LE(elapsed, 7000u);
    EXPECT_EQ(level.Charge(0), 50u);
    EXPECT_TRUE(level.IsSlotHeld(0));
}

// A steering request for the level's own key, consumed when a slice ends: the slot is finished
// with -1, its thread stopped, the request withdrawn, and the level goes without waiting for ever.
TEST_F(SchedulerLevelTest, SteeringRequestAtASliceEnd)
{
    const ScopedSlotWait wait(&FakeTimedWait);
    g_clock = &m_clock;
    g_pausedLevel = nullptr;
    TChessboard& node = OwnerNode(NodeAtK(0));
    auto level = std::make_unique<TestLevel>(node, nullptr, 0);
    level->SetSlotAnalysis(&RunUntilStopped);
    ASSERT_NE(level->StartSlotThread(Child(node), 0, 1), nullptr);
    m_problem.m_ctl.SendRequest(node.halfMovesLeft, kAllThreads, RQ_SKIP);
    EXPECT_EQ(level->WaitForSlotResult(0), kSlotNoResult);
    EXPECT_EQ(Stop(level->AnalysedNode(0)), kCancelMark);
    EXPECT_EQ(m_problem.m_ctl.State(), CS_RUN);
    EXPECT_EQ(level->WaitForSlotResult(0), kSlotSteered);
    const auto destroyed = platform::StartOwnThread([&] { level.reset(); });
    EXPECT_TRUE(platform::WaitForThread(*destroyed, 10000));
}

TEST_F(SchedulerLevelTest, ActiveTimeLeavesPausesOut)
{
    TChessboard& node = OwnerNode(NodeAtK(0));
    TestLevel level(node, nullptr, 0);
    const uint64_t t0 = m_clock.NowMs();
    // Never paused: a held slot has had nothing, a running one the whole slice.
    EXPECT_EQ(level.ActiveTimeSince(t0, 3000, true), 0u);
    EXPECT_EQ(level.ActiveTimeSince(t0, 3000, false), 3000u);
    m_clock.Advance(1000);
    level.SetPaused(true);
    m_clock.Advance(4000);
    EXPECT_EQ(level.ActiveTimeSince(t0, 3000, false), 1000u);  // paused since t0 + 1 s
    level.SetPaused(false);
    m_clock.Advance(500);
    EXPECT_EQ(level.ActiveTimeSince(t0, 3000, false), 1500u);
}

// A fake clock that starts at 0 leaves the first stamps below 0, not wrapped.
TEST(SchedulerLevelClock, ClockAtZero)
{
    platform::FakeClock clock(0);
    const platform::ScopedClock scoped(clock);
    TChessProblem problem;
    problem.m_bySchedulerLevels = 6;
    TOwnedChessboard owner;
    owner->problem = &problem;
    owner->taskHalfMoves = kPlies;
    owner->halfMovesLeft = NodeAtK(0);
    TSchedulerLevel level(*owner, nullptr, 0);
    EXPECT_EQ(level.NewestPause(), -500);
    EXPECT_EQ(level.ActiveTimeSince(0, 3000, false), 3000u);
}
