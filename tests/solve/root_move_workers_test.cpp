/*
 * Tests how workers share the root's first moves: taking a move from the table, the loop that
 * settles moves, and what the thread procedure does once a loop has ended. The table is four
 * parallel vectors on the root board (moves, states, pass counts, in-work counts). They share one
 * index, and m_csRootMoves guards them while threads run. The loop tests search a real mate in two
 * through OneWorker. The thread-procedure tests put a scripted loop in its place, so that only the
 * clean-up and the handling of failures are under test.
 */
#include "solve/root_move_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "solve/root_move_entry.h"
#include "solve/root_runner_support.h"
#include "support/notation.h"
#include "threads/root_chessboard.h"
#include "threads/thread_analysis_data.h"

namespace {

// kOpen and kDoubt may be taken, kRefuted and kMates are settled. The doubt is -2 kept in an
// unsigned byte: 256 - 2 = 254 = 0xFE.
constexpr uint8_t kOpen = kRootMoveFresh;
constexpr uint8_t kDoubt = 0xFE;  // a worker's verdict -2: open for a later pass
constexpr uint8_t kRefuted = 0;
constexpr uint8_t kMates = 1;

// Rook mate on the back rank in two: 1.Ra1-a7 and 2.Rb1-b8.
constexpr const char* kMateInTwo = "7k/8/8/8/8/8/8/RR4K1 w - -";

// Fills the root's table with one entry per state.
void FillTable(TRootChessboard& root, const std::vector<uint8_t>& states, const std::vector<uint8_t>& passes,
    const std::vector<uint8_t>& inWork)
{
    // All vectors must be of equal length. The moves, square i to i + 8, only have to differ,
    // since the take tests never analyse them.
    root.m_vRootMoves.Clear();
    for (size_t i = 0; i < states.size(); ++i)
        root.m_vRootMoves.Add(MakeMove(static_cast<Square>(i), static_cast<Square>(i + 8)));
    root.m_vMoveStates = states;
    root.m_vMovePasses = passes;
    root.m_vMoveThreads = inWork;
}

// `passLevel` is the lowest pass count that may be taken; `share` allows a move that another
// worker holds.
struct TakeCase {
    const char* name;
    std::vector<uint8_t> states, passes, inWork;
    uint8_t passLevel;
    bool share;
    int taken;  // -1: none
};

// With passes {2, 1, 1} and level 1 the smallest count allowed is 1, and the first index holding
// it wins, so 1 is taken. At level 2 only index 0 qualifies, at level 3 none does.
const TakeCase kTakeCases[] = {
    {"SmallestPassAtOrAboveTheLevel", {kOpen, kOpen, kOpen}, {2, 1, 1}, {0, 0, 0}, 1, false, 1},
    {"NeverBelowTheLevel", {kOpen, kOpen, kOpen}, {2, 1, 1}, {0, 0, 0}, 2, false, 0},
    {"NothingAtOrAboveTheLevel", {kOpen, kOpen, kOpen}, {2, 1, 1}, {0, 0, 0}, 3, false, -1},
    {"PassZeroAtOnce", {kOpen, kOpen, kOpen}, {1, 0, 0}, {0, 0, 0}, 0, false, 1},
    {"RefutedNeverAgain", {kRefuted, kMates, kOpen}, {0, 0, 5}, {0, 0, 0}, 0, false, 2},
    {"DoubtTakenInALaterPass", {kRefuted, kDoubt}, {0, 1}, {0, 0}, 1, false, 1},
    {"PassLimitNeverAgain", {kOpen, kOpen}, {kRootMovePassLimit, 254}, {0, 0}, 0, false, 1},
    {"HeldMoveSkippedWithoutSharing", {kOpen, kOpen}, {0, 1}, {1, 0}, 0, false, 1},
    {"HeldMoveSharedWhenAllowed", {kOpen, kOpen}, {0, 1}, {1, 0}, 0, true, 0},
    {"OnlyHeldMovesLeft", {kOpen}, {3}, {2}, 0, false, -1},
};

class TakeRootMoveTest : public testing::TestWithParam<TakeCase> {};

TEST_P(TakeRootMoveTest, Takes)
{
    const TakeCase& c = GetParam();
    TRootChessboard root(2, 2, true);
    FillTable(root, c.states, c.passes, c.inWork);
    TTakenRootMove taken;
    const bool any = TakeRootMove(root, c.passLevel, c.share, taken);
    ASSERT_EQ(any, c.taken >= 0);
    if (!any) {
        // A failed take must not use up a pass.
        EXPECT_EQ(root.m_vMovePasses, c.passes);
        return;
    }
    const auto at = static_cast<size_t>(c.taken);
    EXPECT_EQ(taken.index, c.taken);
    EXPECT_EQ(taken.passBefore, c.passes[at]);
    // A take shows in the table and in `taken`: in the first case passBefore is 1, the stored pass
    // count becomes 2 and the in-work count goes from 0 to 1.
    EXPECT_EQ(root.m_vMovePasses[at], c.passes[at] + 1);
    EXPECT_EQ(taken.inWorkAfter, c.inWork[at] + 1);
    EXPECT_EQ(root.m_vMoveThreads[at], c.inWork[at] + 1);
}

// The case names become part of the test names, so they must be unique and hold only characters
// gtest accepts there.
INSTANTIATE_TEST_SUITE_P(RootMoves, TakeRootMoveTest, testing::ValuesIn(kTakeCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TakeRootMove, TwoWorkersNeverHoldOneMoveWithoutSharing)
{
    TRootChessboard root(4, 4, true);
    FillTable(root, std::vector<uint8_t>(6, kOpen), std::vector<uint8_t>(6, 0), std::vector<uint8_t>(6, 0));
    std::atomic<int> shared{0};
    std::atomic<int> takes{0};
    auto worker = [&] {
        TTakenRootMove taken;
        // Every take raises a pass count, so the table runs out after 6 x 254 takes.
        while (TakeRootMove(root, 0, false, taken)) {
            {
                // The count is read under the table's lock. The inner block releases it before the
                // same thread locks again below; locking a std::mutex twice in one thread is
                // undefined.
                std::lock_guard<std::mutex> lock(root.m_csRootMoves);
                if (root.m_vMoveThreads[static_cast<size_t>(taken.index)] != 1)
                    shared.fetch_add(1);
            }
            takes.fetch_add(1);
            // The move is still held here, which gives the other threads a chance to run into it.
            std::this_thread::yield();
            // Without giving the move back, each one could be taken only once and the loops would
            // end after six takes.
            std::lock_guard<std::mutex> lock(root.m_csRootMoves);
            --root.m_vMoveThreads[static_cast<size_t>(taken.index)];
        }
    };
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int i = 0; i < 4; ++i)
        threads.push_back(platform::Thread::Start(worker, 1 << 16, platform::kPriorityNormal));
    // The counters are final only if destroying a thread waits for its end; the checks below rely
    // on that.
    threads.clear();
    EXPECT_EQ(shared.load(), 0);
    // This comes to 6 x kRootMovePassLimit: each move is taken at every count from 0 up to one
    // below the limit.
    EXPECT_EQ(takes.load(), 6 * (kRootMovePassLimit - 1) + 6);
}

// A worker of a one-worker run over the problem's first moves, its table filled as the runner
// fills it.
struct OneWorker {
    // Members are initialised in this order, so `problem` must come before `root`, which is
    // fetched from it. Destruction runs backwards, so the entry goes before the problem.
    std::unique_ptr<TChessProblem> problem;
    TRootChessboard* root;
    std::unique_ptr<TRootMoveEntry> entry;

    OneWorker(const char* fen, uint16_t halfMoves, uint8_t mode, const std::vector<TMove>& moves)
        : problem(root_runner::Problem(fen, halfMoves, 2, mode)), root(problem->GetRootBoard())
    {
        root->m_vRootMoves.Clear();
        for (const TMove& move : moves)
            root->m_vRootMoves.Add(move);
        root->m_vMoveStates.assign(moves.size(), kOpen);
        root->m_vMovePasses.assign(moves.size(), 0);
        root->m_vMoveThreads.assign(moves.size(), 0);
        // The entry searches on its own node, while m_pRoot leads to the shared table in which the
        // tests look for the results.
        entry = std::make_unique<TRootMoveEntry>(*root);
        entry->m_pRoot = root;
        // Control states raised for thread 1 concern this worker; those for other numbers do not.
        entry->m_pNode->analysisData->m_shThreadNumber = 1;
    }
};

TEST(RootMoveWorkerLoop, SettlesEveryMoveAndSkipsTheRefutedOnes)
{
    // Three half-moves are White's, Black's and White's again, just enough for a mate in two.
    OneWorker w(kMateInTwo, 3, RM_ALLSOLUTIONS,
        {MoveFromText("a1a7"), MoveFromText("g1h2"), MoveFromText("b1b7"), MoveFromText("a1a2")});
    // b1-b7 mates too, but was refuted by an earlier run: never taken again. a1-a2 left a doubt
    // after one pass: taken again.
    w.root->m_vMoveStates[2] = kRefuted;
    w.root->m_vMoveStates[3] = kDoubt;
    w.root->m_vMovePasses[3] = 1;
    EXPECT_EQ(RootMoveWorkerLoop(*w.entry), 1);
    EXPECT_EQ(w.entry->m_nResult, kRootWorkerSolved);
    ASSERT_EQ(w.entry->m_vFoundMoves.Size(), 1u);
    EXPECT_TRUE(w.entry->m_vFoundMoves.moves[0].Equals(MoveFromText("a1a7")));
    // a1-a7 is the mate. g1-h2 fails, and a1-a2 is refuted in its second pass, so its count goes
    // from 1 to 2.
    EXPECT_EQ(w.root->m_vMoveStates, (std::vector<uint8_t>{kMates, kRefuted, kRefuted, kRefuted}));
    EXPECT_EQ(w.root->m_vMovePasses[2], 0);
    EXPECT_EQ(w.root->m_vMovePasses[3], 2);
    EXPECT_EQ(w.root->m_vMoveThreads, (std::vector<uint8_t>{0, 0, 0, 0}));
    // All-solutions runs record the solution for the problem as well.
    ASSERT_EQ(w.problem->m_vecSolutions.Size(), 1u);
}

TEST(RootMoveWorkerLoop, OneSolutionModeEndsAtTheSolution)
{
    OneWorker w(kMateInTwo, 3, RM_FIRSTSOLUTION, {MoveFromText("a1a7"), MoveFromText("b1b7")});
    EXPECT_EQ(RootMoveWorkerLoop(*w.entry), 1);
    EXPECT_EQ(w.entry->m_nResult, kRootWorkerSolved);
    // b1-b7 would mate as well; its pass count of 0 shows that it was never taken.
    EXPECT_EQ(w.root->m_vMovePasses[1], 0);
    EXPECT_TRUE(w.problem->m_vecSolutions.Empty());
}

TEST(RootMoveWorkerLoop, AStopForTheWorkerEndsItBeforeItsMove)
{
    OneWorker w(kMateInTwo, 3, RM_ALLSOLUTIONS, {MoveFromText("a1a7")});
    ASSERT_TRUE(w.problem->RaiseControlState(CS_STOP, 1));
    EXPECT_EQ(RootMoveWorkerLoop(*w.entry), 0);
    EXPECT_EQ(w.entry->m_nResult, kRootWorkerFinished);
    // Taken, not analysed: the move keeps its in-work mark.
    EXPECT_EQ(w.root->m_vMoveStates[0], kOpen);
    EXPECT_EQ(w.root->m_vMoveThreads[0], 1);
}

TEST(RootMoveWorkerLoop, AStopForAnotherWorkerDoesNotConcernIt)
{
    OneWorker w(kMateInTwo, 3, RM_ALLSOLUTIONS, {MoveFromText("a1a7")});
    ASSERT_TRUE(w.problem->RaiseControlState(CS_STOP, 3));
    EXPECT_EQ(RootMoveWorkerLoop(*w.entry), 1);
    EXPECT_EQ(w.root->m_vMoveStates[0], kMates);
}

TEST(RootMoveWorkerLoop, ARequestIsWaitedOutAndTheSavedPairComesBack)
{
    OneWorker w(kMateInTwo, 3, RM_ALLSOLUTIONS, {MoveFromText("a1a7")});
    // This pair, CS_PAUSE and thread 4, is what the request displaces and the loop has to put
    // back.
    ASSERT_TRUE(w.problem->SetControlState(CS_PAUSE, 4));
    w.problem->m_ctl.SendRequest(2, 1, RQ_SKIP);
    EXPECT_EQ(RootMoveWorkerLoop(*w.entry), 1);
    const TSearchControlState control = w.problem->m_ctl.Snapshot();
    EXPECT_EQ(control.state, CS_PAUSE);
    EXPECT_EQ(control.thread, 4);
}

// Worker loops that end at once, for the thread procedure's epilogue.
int8_t EndAtOnce(TRootMoveEntry& entry)
{
    entry.m_nResult = kRootWorkerFinished;
    return 0;
}

TEST(RootMoveWorkerThreadProc, WithdrawsOnlyTheWorkersOwnStop)
{
    struct Case {
        const char* name;
        uint8_t state;
        int16_t target;
        uint8_t stateAfter;
    };
    // The worker is number 2. A stop for every thread, another worker's stop, a pause and a
    // request stay; only its own stop goes.
    const Case cases[] = {
        {"StopOfEveryThread", CS_STOP, kAllThreads, CS_STOP},
        {"OwnStop", CS_STOP, 2, CS_RUN},
        {"AnotherWorkersStop", CS_STOP, 5, CS_STOP},
        {"Pause", CS_PAUSE, kAllThreads, CS_PAUSE},
        {"PauseOfTheWorker", CS_PAUSE, 2, CS_PAUSE},
        {"Request", CS_REQUEST, 2, CS_REQUEST},
    };
    const root_runner::ScriptedWorkers script(&EndAtOnce);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto problem = root_runner::Problem(kMateInTwo, 3, 2, RM_ALLSOLUTIONS);
        TRootMoveEntry entry(*problem->GetRootBoard());
        entry.m_pRoot = problem->GetRootBoard();
        TThreadAnalysisData& data = *entry.m_pNode->analysisData;
        data.m_shThreadNumber = 2;
        // The mark says that the worker raised a stop itself. It is cleared at the end in every
        // case, whether or not a stop was withdrawn.
        data.m_bOwnStopRaised = 1;
        // The fields are written directly, so that each pair of state and target stands exactly as
        // the table gives it.
        problem->m_ctl.m_byState.store(c.state);
        problem->m_ctl.m_shThread.store(c.target);
        EXPECT_EQ(RootMoveWorkerThreadProc(&entry), 1u);
        EXPECT_EQ(problem->m_ctl.State(), c.stateAfter);
        // Withdrawing the own stop changes the state alone: CS_RUN, with the target still 2.
        EXPECT_EQ(problem->m_ctl.Thread(), c.target);
        EXPECT_EQ(data.m_bOwnStopRaised, 0);
    }
}

TEST(RootMoveWorkerThreadProc, WithoutItsMarkTheBlockIsLeftAlone)
{
    const root_runner::ScriptedWorkers script(&EndAtOnce);
    auto problem = root_runner::Problem(kMateInTwo, 3, 2, RM_ALLSOLUTIONS);
    TRootMoveEntry entry(*problem->GetRootBoard());
    entry.m_pRoot = problem->GetRootBoard();
    entry.m_pNode->analysisData->m_shThreadNumber = 2;
    // The stop carries the worker's number, but m_bOwnStopRaised was not set, so the number alone
    // must not be enough to withdraw it.
    ASSERT_TRUE(problem->RaiseControlState(CS_STOP, 2));
    RootMoveWorkerThreadProc(&entry);
    EXPECT_EQ(problem->m_ctl.State(), CS_STOP);
}

TEST(RootMoveWorkerThreadProc, ClearsTheProgressTablesAndCountsEveryEndingWorker)
{
    const root_runner::ScriptedWorkers script(&EndAtOnce);
    auto problem = root_runner::Problem(kMateInTwo, 3, 2, RM_ALLSOLUTIONS);
    TRootChessboard& root = *problem->GetRootBoard();
    // Eight workers end at nearly the same time; a lost increment would leave the finished count
    // below 8.
    constexpr int kWorkers = 8;
    std::vector<std::unique_ptr<TRootMoveEntry>> entries;
    for (int i = 0; i < kWorkers; ++i) {
        auto& entry = entries.emplace_back(std::make_unique<TRootMoveEntry>(root));
        entry->m_pRoot = &root;
        TThreadAnalysisData& data = *entry->m_pNode->analysisData;
        // Leaves progress at ply 3 and a pointer to the root's states behind, for the procedure to
        // reset when the worker ends.
        data.m_aucPlyMoveCount[3].store(5);
        data.m_aucPlyMoveIndex[3].store(1);
        data.m_pRootMoveStates.store(&root.m_vMoveStates);
    }
    std::vector<std::unique_ptr<platform::Thread>> threads;
    // The threads get plain pointers, so `entries` must outlive them; threads.clear() comes before
    // the entries are read.
    for (auto& entry : entries)
        threads.push_back(platform::Thread::Start([e = entry.get()] { RootMoveWorkerThreadProc(e); }, 1 << 20,
            platform::kPriorityNormal));
    threads.clear();
    EXPECT_EQ(problem->m_byFinishedThreads.load(), kWorkers);
    for (auto& entry : entries) {
        const TThreadAnalysisData& data = *entry->m_pNode->analysisData;
        EXPECT_EQ(data.m_aucPlyMoveCount[3].load(), 0);
        EXPECT_EQ(data.m_aucPlyMoveIndex[3].load(), kNoMoveIndex);
        EXPECT_EQ(data.m_pRootMoveStates.load(), nullptr);
    }
}

TEST(RootMoveWorkerThreadProc, AnExceptionEndsTheWorkerAndStopsEveryThread)
{
    // One worker throws the program's own exception and the other a standard one; the procedure
    // has to catch both kinds.
    const root_runner::ScriptedWorkers script([](TRootMoveEntry& entry) -> int8_t {
        if (entry.m_ucWorkerNumber == 0)
            throw ChessException("Error in GetAnswerCountFromMap!");
        throw std::runtime_error("second");
    });
    auto problem = root_runner::Problem(kMateInTwo, 3, 2, RM_ALLSOLUTIONS);
    // Both entries report to this one record. It is declared before them and so outlives them.
    TRootWorkerFailure failure;
    TRootMoveEntry first(*problem->GetRootBoard()), second(*problem->GetRootBoard());
    for (TRootMoveEntry* entry : {&first, &second}) {
        entry->m_pRoot = problem->GetRootBoard();
        entry->m_pFailure = &failure;
    }
    second.m_ucWorkerNumber = 1;
    // The two run one after the other on this thread, which settles whose message comes first.
    RootMoveWorkerThreadProc(&first);
    EXPECT_EQ(first.m_nResult, kRootWorkerFinished);
    EXPECT_TRUE(problem->m_ctl.IsStopAll());
    // A worker ended by an exception still counts as finished.
    EXPECT_EQ(problem->m_byFinishedThreads.load(), 1);
    RootMoveWorkerThreadProc(&second);
    // The first message is kept.
    ASSERT_TRUE(failure.Failed());
    EXPECT_EQ(failure.Message(), "Error in GetAnswerCountFromMap!");
}

}  // namespace
