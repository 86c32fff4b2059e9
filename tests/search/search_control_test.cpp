#include "search/search_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "problems/chess_problem.h"
#include "support/fake_processors.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr platform::ProcessorCounts kSingle{1, 1};

}  // namespace

TEST(TSearchControl, NewBlockRunsForEveryThread)
{
    TSearchControl ctl;
    const TSearchControlState s = ctl.Snapshot();
    EXPECT_EQ(s.state, CS_RUN);
    EXPECT_EQ(ctl.m_bIdle.load(), 1);
    EXPECT_EQ(ctl.m_bSpin.load(), 0);
    EXPECT_FALSE(ctl.IsStopFor(0));
}

TEST(TSearchControl, PauseForOneThreadConcernsOnlyThatThread)
{
    TSearchControl ctl;
    ASSERT_TRUE(ctl.SetState(CS_PAUSE, 3));
    EXPECT_TRUE(ctl.IsFor(3));
    EXPECT_FALSE(ctl.IsFor(2));
    ASSERT_TRUE(ctl.SetState(CS_PAUSE, kAllThreads));
    EXPECT_TRUE(ctl.IsFor(2));
    EXPECT_TRUE(ctl.IsFor(3));
}

TEST(TSearchControl, SetStateRefusesAnyChangeDuringAStop)
{
    TSearchControl ctl;
    ctl.StopAll();
    EXPECT_FALSE(ctl.SetState(CS_RUN, kAllThreads));
    EXPECT_FALSE(ctl.SetState(CS_PAUSE, 2));
    EXPECT_EQ(ctl.State(), CS_STOP);
    // A second stop is accepted by the stop-all writer.
    ctl.StopAll();
    EXPECT_TRUE(ctl.IsStopAll());
}

TEST(TSearchControl, RaiseStateRules)
{
    struct Case {
        const char* name;
        uint8_t state;
        int16_t thread;
        uint8_t newState;
        int16_t newThread;
        bool accepted;
    };
    const Case cases[] = {
        {"StopOverStopOfAnotherThread", CS_STOP, 2, CS_STOP, 5, false},
        {"StopOverStopOfAll", CS_STOP, kAllThreads, CS_STOP, 5, false},
        {"StopOverOwnStop", CS_STOP, 5, CS_STOP, 5, true},
        {"StopAllOverStopOfAThread", CS_STOP, 2, CS_STOP, kAllThreads, true},
        {"StopOverPause", CS_PAUSE, kAllThreads, CS_STOP, 5, true},
        {"PauseBelowRequest", CS_REQUEST, 1, CS_PAUSE, 1, false},
        {"RequestOverRun", CS_RUN, kAllThreads, CS_REQUEST, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchControl ctl;
        ctl.m_byState.store(c.state);
        ctl.m_shThread.store(c.thread);
        EXPECT_EQ(ctl.RaiseState(c.newState, c.newThread), c.accepted);
        const TSearchControlState s = ctl.Snapshot();
        EXPECT_EQ(s.state, c.accepted ? c.newState : c.state);
        EXPECT_EQ(s.thread, c.accepted ? c.newThread : c.thread);
    }
}

TEST(TSearchControl, RequestSavesThePairAndRestoresIt)
{
    TSearchControl ctl;
    ASSERT_TRUE(ctl.SetState(CS_PAUSE, 6));
    ctl.SendRequest(7, 2, RQ_SHIFT_TO_END);
    TSearchControlState s = ctl.Snapshot();
    EXPECT_EQ(s.state, CS_REQUEST);
    EXPECT_EQ(s.thread, 2);
    EXPECT_EQ(s.requestLevel, 7);
    EXPECT_EQ(s.requestMode, RQ_SHIFT_TO_END);
    EXPECT_EQ(s.savedState, CS_PAUSE);
    EXPECT_EQ(s.savedThread, 6);
    ASSERT_TRUE(ctl.TryRestoreSavedPair());
    s = ctl.Snapshot();
    EXPECT_EQ(s.state, CS_PAUSE);
    EXPECT_EQ(s.thread, 6);
}

TEST(TSearchControl, RestoreNeverLowersAStop)
{
    TSearchControl ctl;
    ctl.SendRequest(3, kAllThreads, RQ_SKIP);
    ctl.StopAll();
    EXPECT_FALSE(ctl.TryRestoreSavedPair());
    EXPECT_TRUE(ctl.IsStopAll());
}

TEST(TSearchControl, RequestDuringAStopIsRefused)
{
    TSearchControl ctl;
    ctl.StopAll();
    ctl.SendRequest(3, 1, RQ_SWAP_WITH_NEXT);
    EXPECT_TRUE(ctl.IsStopAll());
}

TEST(TSearchControl, WithdrawOwnStopLeavesEveryOtherState)
{
    struct Case {
        const char* name;
        uint8_t state;
        int16_t thread;
        uint8_t after;
    };
    const Case cases[] = {
        {"OwnStop", CS_STOP, 4, CS_RUN},
        {"StopOfAll", CS_STOP, kAllThreads, CS_STOP},
        {"StopOfAnotherThread", CS_STOP, 2, CS_STOP},
        {"PauseMadeMeanwhile", CS_PAUSE, kAllThreads, CS_PAUSE},
        {"RequestMadeMeanwhile", CS_REQUEST, 4, CS_REQUEST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchControl ctl;
        ctl.m_byState.store(c.state);
        ctl.m_shThread.store(c.thread);
        ctl.WithdrawOwnStop(4);
        EXPECT_EQ(ctl.State(), c.after);
    }
}

TEST(SearchCommands, PauseAndResumeNeverLowerAStop)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    problem.m_ctl.StopAll();
    PauseSolving(problem);
    EXPECT_TRUE(problem.m_ctl.IsStopAll());
    PauseOneThread(problem, 3);
    EXPECT_TRUE(problem.m_ctl.IsStopAll());
    ResumeSolving(problem);
    EXPECT_TRUE(problem.m_ctl.IsStopAll());
    SkipCurrentMove(problem);
    EXPECT_TRUE(problem.m_ctl.IsStopAll());
}

TEST(SearchCommands, PauseResumeAndSkip)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    PauseOneThread(problem, 3);
    EXPECT_EQ(problem.m_ctl.State(), CS_PAUSE);
    EXPECT_EQ(problem.m_ctl.Thread(), 3);
    PauseSolving(problem);
    EXPECT_EQ(problem.m_ctl.Thread(), kAllThreads);
    ResumeSolving(problem);
    EXPECT_EQ(problem.m_ctl.State(), CS_RUN);

    // A task of 5 half-moves: the skip addresses the level with 3 half-moves left.
    problem.m_shPlies = 5;
    SkipCurrentMove(problem);
    TSearchControlState s = problem.m_ctl.Snapshot();
    EXPECT_EQ(s.state, CS_REQUEST);
    EXPECT_EQ(s.requestLevel, 3);
    EXPECT_EQ(s.thread, kAllThreads);
    EXPECT_EQ(s.requestMode, RQ_SKIP);

    SendSearchControlRequest(problem, 11, 4, RQ_SWAP_WITH_NEXT);
    s = problem.m_ctl.Snapshot();
    EXPECT_EQ(s.requestLevel, 11);
    EXPECT_EQ(s.thread, 4);
    EXPECT_EQ(s.requestMode, RQ_SWAP_WITH_NEXT);
}

TEST(SearchCommands, StopSolvingWaitsForTheIdleFlag)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    problem.m_ctl.m_bIdle.store(0);
    int steps = 0;
    StopSolving(problem, [&] {
        if (++steps == 3)
            problem.m_ctl.m_bIdle.store(1);
    });
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(problem.m_ctl.m_bStopRequested.load(), 1);
    EXPECT_TRUE(problem.m_ctl.IsStopAll());
}

TEST(RaiseOwnStop, RaisesMarksAndGivesUp)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    TOwnedChessboard node;
    TThreadAnalysisData& data = *node->analysisData;
    data.m_shThreadNumber = 5;
    EXPECT_TRUE(RaiseOwnStop(problem, data));
    EXPECT_EQ(data.m_bOwnStopRaised, 1);
    EXPECT_TRUE(problem.m_ctl.IsStopFor(5));
    EXPECT_FALSE(problem.m_ctl.IsStopFor(4));

    // A stop for every thread is in force: give up at once.
    data.m_bOwnStopRaised = 0;
    problem.m_ctl.StopAll();
    EXPECT_FALSE(RaiseOwnStop(problem, data));
    EXPECT_EQ(data.m_bOwnStopRaised, 0);

    // Another thread's own stop stands: a cancelled worker leaves instead of spinning.
    problem.m_ctl.ResetForRun();
    ASSERT_TRUE(problem.RaiseControlState(CS_STOP, 2));
    data.m_ucStopState.store(kCancelMark);
    EXPECT_FALSE(RaiseOwnStop(problem, data));
}

TEST(WithdrawOwnStop, EndsTheThreadsOwnStopAndClearsTheMark)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    TOwnedChessboard node;
    TThreadAnalysisData& data = *node->analysisData;
    data.m_shThreadNumber = 3;
    // Without the mark nothing is withdrawn, not even a stop for this thread.
    ASSERT_TRUE(problem.RaiseControlState(CS_STOP, 3));
    WithdrawOwnStop(problem, data);
    EXPECT_TRUE(problem.m_ctl.IsStopFor(3));
    data.m_bOwnStopRaised = 1;
    WithdrawOwnStop(problem, data);
    EXPECT_EQ(problem.m_ctl.State(), CS_RUN);
    EXPECT_EQ(data.m_bOwnStopRaised, 0);
}

TEST(RaiseOwnStop, WaitsForAnotherThreadsOwnStopToEnd)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    ASSERT_TRUE(problem.RaiseControlState(CS_STOP, 2));
    TOwnedChessboard node;
    node->analysisData->m_shThreadNumber = 5;
    std::atomic<bool> raised{false};
    std::thread worker([&] { raised.store(RaiseOwnStop(problem, *node->analysisData)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    problem.m_ctl.WithdrawOwnStop(2);
    worker.join();
    EXPECT_TRUE(raised.load());
    EXPECT_TRUE(problem.m_ctl.IsStopFor(5));
}

// Writers on several threads: every pair read under the flag is one some writer stored, the
// flag ends free, and once the stop of every thread is in, nothing lowers it.
TEST(TSearchControl, ConcurrentWritersLeaveAConsistentBlock)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    problem.m_shPlies = 9;
    TSearchControl& ctl = problem.m_ctl;
    std::atomic<bool> stopped{false};
    std::atomic<bool> done{false};
    std::atomic<int> violations{0};

    std::thread checker([&] {
        while (!done.load()) {
            const bool stopSeenBefore = stopped.load();
            const TSearchControlState s = ctl.Snapshot();
            // Targets are -1 or a worker number 0..7; a request carries a level from the writers.
            if (s.thread < -1 || s.thread > 7)
                violations.fetch_add(1);
            if (s.state == CS_REQUEST && s.requestLevel != 5 && s.requestLevel != 9)
                violations.fetch_add(1);
            if (stopSeenBefore && !(s.state == CS_STOP && s.thread == kAllThreads))
                violations.fetch_add(1);
        }
    });

    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            std::mt19937 random(static_cast<unsigned>(w));
            for (int i = 0; i < 4000; ++i) {
                const int16_t thread = static_cast<int16_t>(random() % 8);
                switch (random() % 7) {
                case 0: PauseSolving(problem); break;
                case 1: PauseOneThread(problem, thread); break;
                case 2: ResumeSolving(problem); break;
                case 3: SendSearchControlRequest(problem, kRequestLevelFirstMove, thread, RQ_SKIP); break;
                case 4: SendSearchControlRequest(problem, 9, kAllThreads, RQ_SHIFT_TO_END); break;
                case 5: ctl.TryRestoreSavedPair(); break;
                case 6:
                    if (problem.RaiseControlState(CS_STOP, thread))
                        ctl.WithdrawOwnStop(thread);
                    break;
                }
                if (w == 0 && i == 2000) {
                    ctl.StopAll();
                    stopped.store(true);
                }
            }
        });
    for (auto& t : writers)
        t.join();
    done.store(true);
    checker.join();

    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(ctl.m_bSpin.load(), 0);
    EXPECT_TRUE(ctl.IsStopAll());
}

// A second request before the first was served keeps the pair saved for the first (Part
// 13.102's transitions: 0 or 1 -> 2 -> the saved state). Saving state 2 would make the
// withdrawal bring back a request that the loop serves again without end.
TEST(TSearchControl, SecondRequestKeepsTheFirstSavedPair)
{
    TSearchControl ctl;
    ASSERT_TRUE(ctl.SetState(CS_PAUSE, 6));
    ctl.SendRequest(7, 2, RQ_SKIP);
    ctl.SendRequest(9, 3, RQ_SWAP_WITH_NEXT);
    TSearchControlState s = ctl.Snapshot();
    EXPECT_EQ(s.state, CS_REQUEST);
    EXPECT_EQ(s.thread, 3);
    EXPECT_EQ(s.requestLevel, 9);
    EXPECT_EQ(s.savedState, CS_PAUSE);
    EXPECT_EQ(s.savedThread, 6);
}
