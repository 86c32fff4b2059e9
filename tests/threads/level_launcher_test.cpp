/*
 * Exercises the launch of one level of search threads, from the plan to the merged answer.
 * NumberedMoves labels the moves, DealMoves spreads them round-robin, and the first label of a
 * share picks the worker's entry in g_aScript, so a test fills the script before it calls Launch.
 * The workers report back through global counters and lists, which the fixture clears before each
 * of its tests. The last test nests one level inside another and checks that stops coming from
 * both do not block each other.
 */
#include "threads/level_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "level_support.h"
#include "platform/thread.h"
#include "search/generic_levels.h"
#include "threads/root_chessboard.h"
#include "threads/search_progress.h"

namespace {

// Moves numbered by their from square, so that a worker knows its share by its first move.
std::vector<TMove> NumberedMoves(int count)
{
    std::vector<TMove> moves;
    // The count may exceed 64: in the hundred-move test the numbers run past the squares of a
    // board and serve as labels alone.
    for (int i = 0; i < count; ++i)
        moves.push_back(MakeMove(static_cast<Square>(i), static_cast<Square>(63 - i)));
    return moves;
}

// ---- Plans, shares and stacks ----

struct PlanCase {
    const char* name;
    uint8_t threadsPerLevel, count;
    uint8_t rootThreads;  // root workers; 2 or more gives the problem a root board
    uint32_t previous;    // the root board's previous thread count
    uint16_t left;        // half-moves left of a task of 21
    int16_t number;
    // The block can be larger than the number of workers: 3 moves with 8 threads per level give 3
    // workers but a block of 8.
    uint8_t workers, blockSize;
    // The thread number of the first worker. With 4 per level, level 1 has the numbers 4 to 7 and
    // level 2 starts at 4 * 5 = 20; thread 5 is the second of level 1, so its own block of 4
    // starts at 24.
    int32_t first;
};
// A previous count of 3 lowers workers and block size from 8 to 3 while the first number stays 8;
// previous counts of 1 and 8 change nothing. At 80 per level the workers are capped at 64, but the
// block is not.
const PlanCase kPlanCases[] = {
    {"TenMovesFourThreads", 4, 10, 1, 0, 19, 0, 4, 4, 4},
    {"ThreeMovesEightThreads", 8, 3, 1, 0, 19, 0, 3, 8, 8},
    {"HundredMovesSixtyFour", 64, 100, 1, 0, 19, 0, 64, 64, 64},
    {"EightyPerLevelCappedAtSixtyFour", 80, 100, 1, 0, 19, 0, 64, 80, 80},
    {"PreviousCountThree", 8, 20, 4, 3, 19, 0, 3, 3, 8},
    {"PreviousCountOne", 8, 20, 4, 1, 19, 0, 8, 8, 8},
    {"PreviousCountEight", 8, 20, 4, 8, 19, 0, 8, 8, 8},
    {"RootWorkerZeroLevelOne", 4, 10, 1, 0, 19, 0, 4, 4, 4},
    {"ThreadFiveLevelTwo", 4, 10, 1, 0, 17, 5, 4, 4, 24},
};

TEST(PlanLevel, CountsWorkersAndNumbersThem)
{
    for (const PlanCase& c : kPlanCases) {
        SCOPED_TRACE(c.name);
        LevelCaller caller(c.threadsPerLevel, 21, c.left, c.number);
        // The previous count is kept in the root board, so the board has to exist before the count
        // can be set.
        if (c.rootThreads > 1) {
            caller.problem.RebuildStartBoard(c.rootThreads);
            caller.problem.m_byBoardThreads = c.rootThreads;
            ASSERT_NE(caller.problem.GetRootBoard(), nullptr);
            caller.problem.GetRootBoard()->m_uiPreviousThreadCount = c.previous;
        }
        const TLevelPlan plan = PlanLevel(*caller.node, c.count);
        EXPECT_EQ(plan.workers, c.workers);
        EXPECT_EQ(plan.blockSize, c.blockSize);
        EXPECT_EQ(plan.firstNumber, c.first);
        EXPECT_TRUE(plan.numbersFit);
    }
}

TEST(PlanLevel, NumbersPastSixteenBitsStartNoWorker)
{
    // 64 per level: level 3 starts at 64 * 65 * 65, far past 32767.
    LevelCaller caller(64, 21, 15, 0);
    EXPECT_FALSE(PlanLevel(*caller.node, 10).numbersFit);
    const std::vector<TMove> moves = NumberedMoves(10);
    // The thread routine is null, so the launch has to give up on the plan alone, before a thread
    // could call it.
    EXPECT_EQ((LaunchLevel<SearchThreadSlot>(*caller.node, 10, moves.data(), {}, nullptr)), kNoWorkerStarted);
}

// Worker k gets the moves k, k + 4, k + 8 and so on. The longest share of 10 moves over 4 workers
// is 3, so row r starts at r * 3 and the table needs 12 cells; the last cells of rows 2 and 3
// belong to no share, and only the counts tell this.
TEST(DealMoves, DealsRoundRobinIntoRowsOfTheLongestShare)
{
    const std::vector<TMove> moves = NumberedMoves(10);
    TMove table[12] = {};
    uint8_t counts[4];
    DealMoves(moves.data(), 10, 4, table, counts);
    const std::vector<std::vector<int>> rows = {{0, 4, 8}, {1, 5, 9}, {2, 6}, {3, 7}};
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(counts[r], rows[r].size()) << "row " << r;
        for (size_t c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(table[r * 3 + c].from, rows[r][c]) << "row " << r << " column " << c;
    }
}

// 100 = 64 + 36, so workers 0 to 35 get a second move and the rows are 2 wide, 128 cells in all.
// The last move, 99 = 64 + 35, lands in the second cell of row 35.
TEST(DealMoves, HundredMovesOverSixtyFourGiveTwoToTheFirstThirtySix)
{
    const std::vector<TMove> moves = NumberedMoves(100);
    std::vector<TMove> table(128);
    uint8_t counts[64];
    DealMoves(moves.data(), 100, 64, table.data(), counts);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(counts[k], k < 36 ? 2 : 1) << "worker " << k;
    EXPECT_EQ(table[35 * 2 + 1].from, 99);
}

// The size is 2048 bytes per half-move of the task with a floor of 1 MiB: 599 * 2048 = 1226752,
// 512 * 2048 is exactly the floor, and a task of 1 is raised to it.
TEST(LevelWorkerStackBytes, GrowsWithTheTaskAboveOneMebibyte)
{
    EXPECT_EQ(LevelWorkerStackBytes(599), 1226752u);
    EXPECT_EQ(LevelWorkerStackBytes(512), 1048576u);
    EXPECT_EQ(LevelWorkerStackBytes(1), 1048576u);
}

// ---- Launches with scripted workers ----

enum class Act : uint8_t { Answer, WaitForStop, Throw };
// The defaults make a worker answer 0, no mate, at once; a test sets only what differs from that.
struct WorkerScript {
    Act act = Act::Answer;
    int8_t answer = 0;
    uint16_t value = 0;
};

// The script of the running test, by the first move of a worker's share.
WorkerScript g_aScript[64];
std::atomic<int> g_nSearches{0};
std::atomic<int> g_nWaiting{0};
// Guards the two lists below, which several workers append to at the same time.
std::mutex g_lockOrder;
std::vector<int> g_vStopOrder;
std::vector<std::vector<int>> g_vShares;

// Must not run while workers are alive, since they read g_aScript without a lock.
void ResetScript()
{
    for (WorkerScript& s : g_aScript)
        s = WorkerScript{};
    g_nSearches = 0;
    g_nWaiting = 0;
    std::lock_guard<std::mutex> lock(g_lockOrder);
    g_vStopOrder.clear();
    g_vShares.clear();
}

// Stands in for the real search on the worker's thread. It needs at least one handed move, whose
// number must be below 64 because it indexes the script.
int8_t ScriptedSearch(SearchThreadSlot& slot)
{
    TChessboard& node = *slot.m_pNode;
    TThreadAnalysisData& data = *node.analysisData;
    const int worker = data.m_pHandedMoves[0].from;
    {
        std::lock_guard<std::mutex> lock(g_lockOrder);
        std::vector<int> share;
        for (int i = 0; i < data.m_ucHandedMoveCount; ++i)
            share.push_back(data.m_pHandedMoves[i].from);
        g_vShares.push_back(share);
    }
    ++g_nSearches;
    const WorkerScript& s = g_aScript[worker];
    // The value goes to the entry one above the half-moves left, the one a worker's slot takes its
    // value from when the search ends.
    data.m_ausPlyValue[node.halfMovesLeft + 1] = s.value;
    switch (s.act) {
    case Act::Answer: return s.answer;
    case Act::Throw: throw std::runtime_error("scripted failure");
    case Act::WaitForStop:
        // Tells a stopper thread that this worker is running, so that the stop cannot come before
        // the level has started.
        ++g_nWaiting;
        // The wait gives up after WaitUntil's default of five seconds, so a missing stop fails a
        // test instead of hanging it.
        WaitUntil([&] { return node.problem->m_ctl.IsStopFor(slot.m_shThreadNumber); });
        {
            std::lock_guard<std::mutex> lock(g_lockOrder);
            g_vStopOrder.push_back(worker);
        }
        return 0;
    }
    return 0;
}

uint32_t ScriptedProc(SearchThreadSlot* slot) { return RunLevelWorker(*slot, &ScriptedSearch); }

int8_t Launch(LevelCaller& caller, int count)
{
    const std::vector<TMove> moves = NumberedMoves(count);
    return LaunchLevel<SearchThreadSlot>(*caller.node, static_cast<uint8_t>(count), moves.data(), {}, &ScriptedProc);
}

class LaunchLevelTest : public testing::Test {
protected:
    void SetUp() override { ResetScript(); }
};

struct MergeCase {
    const char* name;
    std::vector<WorkerScript> workers;
    int8_t result;
    uint16_t entry;  // entry p of the caller's m_ausPlyValue afterwards (starts at 99)
};

TEST_F(LaunchLevelTest, MergesTheWorkersAnswers)
{
    // Zeros are passed over when a negative answer exists, and the smallest negative wins: -3
    // beats -1, and of the two workers with -3 the smaller value, 5, is stored. A result of -1, 0
    // or 1 leaves the entry at 99, and a 1 beats any negative answer.
    const MergeCase cases[] = {
        {"SmallestNegativeWithSmallestValue",
            {{Act::Answer, 0, 0}, {Act::Answer, -1, 0}, {Act::Answer, -3, 7}, {Act::Answer, -3, 5}}, -3, 5},
        {"UndecidedLeavesTheEntry", {{Act::Answer, 0, 0}, {Act::Answer, -1, 4}}, -1, 99},
        {"NoMate", {{Act::Answer, 0, 0}, {Act::Answer, 0, 0}, {Act::Answer, 0, 0}}, 0, 99},
        {"MateWins", {{Act::Answer, 0, 0}, {Act::Answer, -3, 2}, {Act::Answer, 1, 0}}, 1, 99},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case has to clear what the one before it
        // left.
        ResetScript();
        for (size_t i = 0; i < c.workers.size(); ++i)
            g_aScript[i] = c.workers[i];
        // As many threads as moves: each worker gets one move, and script i belongs to worker i.
        LevelCaller caller(static_cast<uint8_t>(c.workers.size()));
        caller.Data().m_ausPlyValue[19] = 99;
        EXPECT_EQ(Launch(caller, static_cast<int>(c.workers.size())), c.result);
        EXPECT_EQ(caller.Data().m_ausPlyValue[19], c.entry);
        EXPECT_EQ(g_nSearches.load(), static_cast<int>(c.workers.size()));
    }
}

TEST_F(LaunchLevelTest, WorkersSearchTheirRoundRobinShares)
{
    LevelCaller caller(4);
    EXPECT_EQ(Launch(caller, 10), 0);
    // The shares arrive in the order the threads got the lock, which varies from run to run.
    std::sort(g_vShares.begin(), g_vShares.end());
    const std::vector<std::vector<int>> expected = {{0, 4, 8}, {1, 5, 9}, {2, 6}, {3, 7}};
    EXPECT_EQ(g_vShares, expected);
}

// A refused launch answers 0, the same as a level without a mate, so only the search count shows
// that no worker ran.
TEST_F(LaunchLevelTest, NothingStartsWithoutMovesOrUnderAStopForTheCaller)
{
    LevelCaller caller(4, 21, 19, 2);
    EXPECT_EQ(Launch(caller, 0), 0);
    ASSERT_TRUE(caller.problem.RaiseControlState(CS_STOP, 2));
    EXPECT_EQ(Launch(caller, 6), 0);
    caller.Control().ResetForRun();
    caller.Control().StopAll();
    EXPECT_EQ(Launch(caller, 6), 0);
    EXPECT_EQ(g_nSearches.load(), 0);
    // A stop of another single thread does not keep the level from starting.
    caller.Control().ResetForRun();
    ASSERT_TRUE(caller.problem.RaiseControlState(CS_STOP, 7));
    EXPECT_EQ(Launch(caller, 6), 0);
    EXPECT_EQ(g_nSearches.load(), 4);
}

// Worker 0 mates while the others wait. The order 1, 2, 3 holds only if the stop for one worker is
// raised after the worker before it has recorded its own. Afterwards the control must be back at
// CS_RUN, or the caller would see a stop not meant for it.
TEST_F(LaunchLevelTest, AMateStopsTheRunningWorkersInOrder)
{
    for (int i = 1; i < 4; ++i)
        g_aScript[i].act = Act::WaitForStop;
    g_aScript[0].answer = 1;
    LevelCaller caller(4);
    EXPECT_EQ(Launch(caller, 4), 1);
    EXPECT_EQ(g_vStopOrder, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(caller.Control().State(), CS_RUN);
}

// The stop names thread 1, the caller, and not its workers, so the launcher has to pass it on to
// each of them. It then has to put the caller's stop back, so that the levels above still find it.
TEST_F(LaunchLevelTest, AStopForTheCallerIsHandedDownAndBack)
{
    g_aScript[0].act = Act::WaitForStop;
    g_aScript[1].act = Act::WaitForStop;
    LevelCaller caller(2, 21, 19, 1);
    auto stopper = platform::StartOwnThread([&] {
        // Both workers must be waiting first; a stop raised earlier would keep the level from
        // starting and leave the order list empty.
        WaitUntil([] { return g_nWaiting.load() == 2; });
        caller.problem.RaiseControlState(CS_STOP, 1);
    });
    EXPECT_EQ(Launch(caller, 2), 0);
    stopper->Join();
    EXPECT_EQ(g_vStopOrder, (std::vector<int>{0, 1}));
    EXPECT_EQ(caller.Control().State(), CS_STOP);
    EXPECT_EQ(caller.Control().Thread(), 1);
}

TEST_F(LaunchLevelTest, AStopForEveryThreadIsLeftToTheWorkers)
{
    g_aScript[0].act = Act::WaitForStop;
    g_aScript[1].answer = -1;
    LevelCaller caller(2);
    auto stopper = platform::StartOwnThread([&] {
        WaitUntil([] { return g_nWaiting.load() == 1; });
        caller.Control().StopAll();
    });
    // Worker 0 returns 0 after the stop, and the -1 of worker 1 still comes through the merge.
    EXPECT_EQ(Launch(caller, 2), -1);
    stopper->Join();
    EXPECT_EQ(caller.Control().Thread(), kAllThreads);
}

bool RefuseThirdWorker(uint8_t index) { return index != 2; }

// No search may run although workers other than the third pass the gate, so a started thread has
// to hold back until the whole level is known to have started.
TEST_F(LaunchLevelTest, AThreadThatCannotStartCancelsTheOthers)
{
    LevelCaller caller(4);
    const TLevelWorkerStartGate previous = SetLevelWorkerStartGate(&RefuseThirdWorker);
    EXPECT_EQ(Launch(caller, 8), kNoWorkerStarted);
    // The gate outlives the test, so the old one is put back before other tests launch levels.
    SetLevelWorkerStartGate(previous);
    EXPECT_EQ(g_nSearches.load(), 0);
}

// The exception has to be caught on the worker's thread, as one that leaves a thread ends the
// program. The failed worker counts as 0, so the -1 of worker 0 remains the result.
TEST_F(LaunchLevelTest, AFailingSearchAnswersNoMateAndRaisesTheErrorFlag)
{
    g_aScript[1].act = Act::Throw;
    g_aScript[0].answer = -1;
    LevelCaller caller(2);
    EXPECT_EQ(Launch(caller, 2), -1);
    EXPECT_EQ(caller.problem.m_bWorkerError.load(), 1);
    EXPECT_EQ(caller.problem.m_wsWorkerError, "scripted failure");
}

std::atomic<int> g_nProgressNull{0};
// Counts only the calls without a node that name a worker, the report made when a worker ends.
void CountNullProgress(TChessboard* node, uint64_t worker)
{
    if (!node && worker != 0)
        ++g_nProgressNull;
}

TEST_F(LaunchLevelTest, EveryEndingReportsEachWorkerOnce)
{
    g_pfnSearchProgress.store(&CountNullProgress);
    struct Ending {
        const char* name;
        int8_t firstAnswer;
    };
    for (const Ending& e : {Ending{"Merge", 0}, Ending{"Mate", 1}}) {
        SCOPED_TRACE(e.name);
        ResetScript();
        g_nProgressNull = 0;
        g_aScript[0].answer = e.firstAnswer;
        LevelCaller caller(3);
        Launch(caller, 3);
        EXPECT_EQ(g_nProgressNull.load(), 3);
    }
    g_nProgressNull = 0;
    LevelCaller caller(3);
    const TLevelWorkerStartGate previous = SetLevelWorkerStartGate(&RefuseThirdWorker);
    EXPECT_EQ(Launch(caller, 3), kNoWorkerStarted);
    SetLevelWorkerStartGate(previous);
    // Workers of a cancelled level report no end.
    EXPECT_EQ(g_nProgressNull.load(), 0);
    g_pfnSearchProgress.store(nullptr);
}

TEST_F(LaunchLevelTest, LaterClonesGetTheAncestorsProgressEntriesCleared)
{
    LevelCaller caller(2);
    const std::vector<TMove> marks = NumberedMoves(3);
    // Entry 20 is one above the 19 half-moves left at the calling node. It points into marks,
    // which therefore has to outlive the launch.
    caller.Data().m_aucPlyMoveCount[20].store(3);
    caller.Data().m_apPlyMoves[20].store(marks.data());
    EXPECT_EQ(Launch(caller, 2), 0);
    EXPECT_EQ(caller.Data().m_aucPlyMoveCount[20].load(), 0);
    EXPECT_EQ(caller.Data().m_apPlyMoves[20].load(), nullptr);
}

TEST_F(LaunchLevelTest, KindsWithoutANodeRoutineAnswerNoMate)
{
    const TGenericNodeKind kinds[] = {{kGenericNodeKind1, 0}, {kGenericNodeKind1, 1}, {kGenericNodeKind2, 1}, {7, 0}};
    for (const TGenericNodeKind& kind : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << kind.m_nLevel << ", log " << static_cast<int>(kind.bLogMoves));
        LevelCaller caller(1);
        caller.Data().m_ausPlyValue[20] = 17;
        SearchThreadSlotDeque slots;
        slots.Resize(1);
        SearchThreadSlot& slot = slots[0];
        slot.SetParameters(kind);
        slot.m_pNode = caller.node;
        // No launcher is involved: the routine is called on this thread, so the test itself puts
        // the slot into the running state.
        slot.m_cState.exchange(kSlotRunning);
        EXPECT_EQ(SearchLevelThreadProc(&slot), 1u);
        EXPECT_EQ(slot.m_cState.load(), kSlotDone);
        EXPECT_EQ(slot.m_cResult, 0);
        // The 17 comes from entry 19 + 1 = 20 of the caller's data, so the value is handed over
        // even when nothing was searched.
        EXPECT_EQ(slot.m_usPlyValue, 17);
        EXPECT_EQ(caller.problem.m_bWorkerError.load(), 0);
    }
}

// ---- A stop from the level above while a worker's own level stops its workers ----

// Worker 0 of the upper level opens a level of its own in which worker 0 mates and workers 1 and
// 2 run until stopped; worker 1 of the upper level mates as soon as the lower level is stopping.
std::atomic<int> g_nLowerStopsSeen{0};

int8_t LowerSearch(SearchThreadSlot& slot)
{
    TChessboard& node = *slot.m_pNode;
    const int worker = node.analysisData->m_pHandedMoves[0].from;
    if (worker == 0)
        return 1;
    WaitUntil([&] { return node.problem->m_ctl.IsStopFor(slot.m_shThreadNumber); });
    ++g_nLowerStopsSeen;
    // Keeps the lower launcher busy stopping its workers while the mate of the upper level brings
    // a second stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 0;
}
uint32_t LowerProc(SearchThreadSlot* slot) { return RunLevelWorker(*slot, &LowerSearch); }

int8_t UpperSearch(SearchThreadSlot& slot)
{
    TChessboard& node = *slot.m_pNode;
    TThreadAnalysisData& data = *node.analysisData;
    if (data.m_pHandedMoves[0].from == 1) {
        WaitUntil([] { return g_nLowerStopsSeen.load() >= 1; });
        return 1;
    }
    // Two half-moves further down, in the worker's own node stack.
    TChessboard& child = data.m_pNodeStack[node.halfMovesLeft - 1];
    // The copy brings along the problem and the analysis data, so it has to come before the fields
    // that differ are set. A node with 19 half-moves left gets a child with 17 left at entry 18,
    // again one above its own count.
    child = node;
    child.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 2);
    child.parent = &node;
    const std::vector<TMove> moves = NumberedMoves(3);
    return LaunchLevel<SearchThreadSlot>(child, 3, moves.data(), {}, &LowerProc);
}
uint32_t UpperProc(SearchThreadSlot* slot) { return RunLevelWorker(*slot, &UpperSearch); }

// Both launchers write stops into the one control of the problem, and neither may wait forever
// because the other has replaced its stop. The timing differs from run to run, hence the 20
// rounds.
TEST_F(LaunchLevelTest, AStopFromAboveEndsALevelThatIsStoppingItsWorkers)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        g_nLowerStopsSeen = 0;
        LevelCaller caller(3);
        const std::vector<TMove> moves = NumberedMoves(2);
        // -2 means that the launch has not returned yet.
        std::atomic<int8_t> result{-2};
        auto upper = platform::StartOwnThread(
            [&] { result = LaunchLevel<SearchThreadSlot>(*caller.node, 2, moves.data(), {}, &UpperProc); });
        const bool ended = WaitUntil([&] { return result.load() != -2; }, std::chrono::seconds(1));
        if (!ended)
            caller.Control().StopAll();  // let the threads go before failing
        // The join comes before the assertion, which leaves the function on failure while the
        // thread still uses caller, moves and result.
        upper->Join();
        ASSERT_TRUE(ended);
        EXPECT_EQ(result.load(), 1);
        EXPECT_EQ(caller.Control().State(), CS_RUN);
    }
}

}  // namespace
