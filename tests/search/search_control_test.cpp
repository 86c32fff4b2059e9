#include "search/search_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "globreg/global_register.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "support/fake_processors.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr platform::ProcessorCounts kSingle{1, 1};

// A move list whose moves are told apart by their from-squares 1, 2, 3, ...
std::vector<TMove> Numbered(int count)
{
    std::vector<TMove> moves;
    for (int k = 1; k <= count; ++k)
        moves.push_back(MakeMove(static_cast<Square>(k), 0));
    return moves;
}

std::vector<int> Numbers(const std::vector<TMove>& moves)
{
    std::vector<int> out;
    for (const TMove& m : moves)
        out.push_back(m.from);
    return out;
}

// The reader of a generic search loop of worker 3 at level 7.
struct Reader {
    std::atomic<uint8_t> mark{0};
    TControlReader reader{3, 7, &mark, std::chrono::milliseconds(1)};
};

// Runs the check on another thread; when it has not come back after `limit`, a stop for every
// thread lets it out and the check is reported as hung.
struct CheckResult {
    TControlCheck check;
    int i;
    bool hung;
};
CheckResult CheckWithin(TSearchControl& ctl, const TControlReader& reader, std::vector<TMove>& moves, int i,
    std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    TControlCheck check{};
    const auto done = platform::StartOwnThread(
        [&] { check = ctl.CheckMoveLoop(reader, moves.data(), static_cast<int>(moves.size()), i); });
    bool hung = false;
    if (!platform::WaitForThread(*done, limit.count())) {
        hung = true;
        ctl.StopAll();
    }
    done->Join();
    return {check, i, hung};
}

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

// A run's reset lowers every state; a pass's reset keeps what the window asked: its stop and a
// pause of every thread, also as the saved pair of a request. The engine's own stops, a pause of
// one thread (whose number a new pass gives anew) and a request go.
struct ResetCase {
    const char* name;
    std::function<void(TSearchControl&)> before;
    uint8_t afterPass;
};
TEST(TSearchControl, ResetsForARunAndForAPass)
{
    const ResetCase cases[] = {
        {"EngineStopAll", [](TSearchControl& c) { c.StopAll(); }, CS_RUN},
        {"EngineOwnStop", [](TSearchControl& c) { ASSERT_TRUE(c.RaiseState(CS_STOP, 3)); }, CS_RUN},
        {"WindowStop",
            [](TSearchControl& c) {
                c.m_bStopRequested.store(1);
                c.StopAll();
            },
            CS_STOP},
        {"WholePause", [](TSearchControl& c) { ASSERT_TRUE(c.SetState(CS_PAUSE, kAllThreads)); }, CS_PAUSE},
        {"OneThreadPause", [](TSearchControl& c) { ASSERT_TRUE(c.SetState(CS_PAUSE, 2)); }, CS_RUN},
        {"RequestOverAWholePause",
            [](TSearchControl& c) {
                ASSERT_TRUE(c.SetState(CS_PAUSE, kAllThreads));
                c.SendRequest(7, 2, RQ_SKIP);
            },
            CS_PAUSE},
        {"RequestWhileRunning", [](TSearchControl& c) { c.SendRequest(7, 2, RQ_SKIP); }, CS_RUN},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool pass : {false, true}) {
            TSearchControl ctl;
            c.before(ctl);
            if (pass)
                ctl.ResetForPass();
            else
                ctl.ResetForRun();
            const TSearchControlState s = ctl.Snapshot();
            EXPECT_EQ(s.state, pass ? c.afterPass : CS_RUN) << (pass ? "pass" : "run");
            EXPECT_EQ(s.thread, kAllThreads);
            EXPECT_EQ(s.savedState, CS_RUN);
            EXPECT_EQ(s.savedThread, kAllThreads);
        }
    }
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

// The window's Pause and Resume keep what is in force: a pause of every thread stays through a
// second Pause and a pause of one thread; a pending request stays, to be served, and its
// withdrawal (a worker that served it) ends in the pause given over it, or in a running state once
// Resume came, never in a pause that Resume ended.
TEST(TSearchControl, PauseAndResumeKeepWhatIsInForce)
{
    enum Step : uint8_t { WholePause, OnePause, Request, Resume };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint8_t state;
        int16_t thread;
        bool whole;   // IsWholePause
        bool paused;  // IsPaused
        uint8_t afterWithdrawal;
    };
    const Case cases[] = {
        {"SecondPause", {WholePause, WholePause}, CS_PAUSE, kAllThreads, true, true, CS_PAUSE},
        {"OneThreadOverAWholePause", {WholePause, OnePause}, CS_PAUSE, kAllThreads, true, true, CS_PAUSE},
        {"WholeOverOneThread", {OnePause, WholePause}, CS_PAUSE, kAllThreads, true, true, CS_PAUSE},
        {"OneThread", {OnePause}, CS_PAUSE, 3, false, true, CS_PAUSE},
        {"RequestOverAPause", {WholePause, Request}, CS_REQUEST, kAllThreads, true, true, CS_PAUSE},
        {"PauseOverARequest", {Request, WholePause}, CS_REQUEST, kAllThreads, true, true, CS_PAUSE},
        {"OneThreadOverARequest", {Request, OnePause}, CS_REQUEST, kAllThreads, false, true, CS_PAUSE},
        {"SecondPauseOverARequestOverAPause", {WholePause, Request, WholePause}, CS_REQUEST, kAllThreads, true, true,
            CS_PAUSE},
        {"ResumeOverARequestOverAPause", {WholePause, Request, Resume}, CS_REQUEST, kAllThreads, false, false, CS_RUN},
        {"Resume", {WholePause, Resume}, CS_RUN, kAllThreads, false, false, CS_RUN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessors fake(kSingle);
        TChessProblem problem;
        problem.m_shPlies = 9;
        for (const Step step : c.steps) {
            switch (step) {
            case WholePause: PauseSolving(problem); break;
            case OnePause: PauseOneThread(problem, 3); break;
            case Request: SkipCurrentMove(problem); break;
            case Resume: ResumeSolving(problem); break;
            }
        }
        TSearchControl& ctl = problem.m_ctl;
        EXPECT_EQ(ctl.State(), c.state);
        if (c.state != CS_REQUEST) {
            EXPECT_EQ(ctl.Thread(), c.thread);
        }
        EXPECT_EQ(ctl.IsWholePause(), c.whole);
        EXPECT_EQ(ctl.IsPaused(), c.paused);
        if (c.state == CS_REQUEST) {
            EXPECT_TRUE(ctl.TryRestoreSavedPair());
            EXPECT_EQ(ctl.State(), c.afterWithdrawal);
        }
    }
}

// Several workers serve one request and each withdraws it: the first withdrawal puts the pause
// back, the window's Resume ends it, and a later withdrawal leaves the run going.
TEST(TSearchControl, ALateWithdrawalKeepsTheResumeThatCameBetween)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    problem.m_shPlies = 9;
    PauseSolving(problem);
    SkipCurrentMove(problem);
    TSearchControl& ctl = problem.m_ctl;
    EXPECT_TRUE(ctl.TryRestoreSavedPair());
    EXPECT_TRUE(ctl.IsWholePause());
    ResumeSolving(problem);
    EXPECT_TRUE(ctl.TryRestoreSavedPair());
    EXPECT_EQ(ctl.State(), CS_RUN);
    // Nor does it lower a Pause given after the first one.
    SkipCurrentMove(problem);
    EXPECT_TRUE(ctl.TryRestoreSavedPair());
    PauseOneThread(problem, 2);
    EXPECT_TRUE(ctl.TryRestoreSavedPair());
    EXPECT_EQ(ctl.State(), CS_PAUSE);
    EXPECT_EQ(ctl.Thread(), 2);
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

// A global-register load under way holds the stop up: the stop tells of it once, and only then.
TEST(SearchCommands, StopSolvingTellsOfAPendingGlobalRegisterLoad)
{
    FakeProcessors fake(kSingle);
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "LoadPending" : "NoLoad");
        std::atomic<bool> release{false};
        manager.SetLoader([&](TGlobalRegisterManager&, TGlobalRegister&, bool, bool) {
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        });
        std::unique_ptr<platform::Thread> loader;
        if (pending) {
            loader = platform::StartOwnThread([&] { GetGlobalSubregister(manager, BoardOf("Ka1 Qb3 kh8")); });
            while (manager.CountPendingLoads() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        TChessProblem problem;
        problem.m_ctl.m_bIdle.store(1);
        int notices = 0;
        StopSolving(problem, {}, [&] { ++notices; });
        EXPECT_EQ(notices, pending ? 1 : 0);
        release.store(true);
        if (loader)
            loader->Join();
        manager.SetLoader(nullptr);
        manager.UnloadAll();
    }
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
    auto worker = platform::StartOwnThread([&] { raised.store(RaiseOwnStop(problem, *node->analysisData)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    problem.m_ctl.WithdrawOwnStop(2);
    worker->Join();
    EXPECT_TRUE(raised.load());
    EXPECT_TRUE(problem.m_ctl.IsStopFor(5));
}

// The window's pause of every thread holds a thread's own stop too: raised over the pause, it
// would let every other thread go on, and its withdrawal would leave the run running. The worker
// waits, the pause stays in force, and the stop comes after the Resume; a cancel ends the wait.
TEST(RaiseOwnStop, WaitsOutAPauseOfEveryThread)
{
    FakeProcessors fake(kSingle);
    enum class End : uint8_t { Resume, Cancel };
    for (const bool underRequest : {false, true})
        for (const End end : {End::Resume, End::Cancel}) {
            SCOPED_TRACE(std::string(underRequest ? "RequestOverPause" : "Pause") +
                (end == End::Resume ? "_Resume" : "_Cancel"));
            TChessProblem problem;
            problem.m_shPlies = 9;
            PauseSolving(problem);
            if (underRequest)
                problem.m_ctl.SendRequest(3, 2, RQ_SKIP);
            TOwnedChessboard node;
            TThreadAnalysisData& data = *node->analysisData;
            data.m_shThreadNumber = 5;
            std::atomic<bool> raised{false};
            auto worker = platform::StartOwnThread([&] { raised.store(RaiseOwnStop(problem, data)); });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_TRUE(problem.m_ctl.IsWholePause());
            EXPECT_FALSE(problem.m_ctl.IsStopFor(5));
            // The request is served and withdrawn to the pause; then the pause ends.
            if (underRequest) {
                EXPECT_TRUE(problem.m_ctl.TryRestoreSavedPair());
            }
            if (end == End::Resume)
                ResumeSolving(problem);
            else
                data.m_ucStopState.store(kCancelMark);
            worker->Join();
            EXPECT_EQ(raised.load(), end == End::Resume);
            EXPECT_EQ(problem.m_ctl.IsStopFor(5), end == End::Resume);
            EXPECT_EQ(data.m_bOwnStopRaised, end == End::Resume ? 1 : 0);
        }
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

    auto checker = platform::StartOwnThread([&] {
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

    std::vector<std::unique_ptr<platform::Thread>> writers;
    for (int w = 0; w < 4; ++w)
        writers.push_back(platform::StartOwnThread([&, w] {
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
        }));
    for (const auto& t : writers)
        t->Join();
    done.store(true);
    checker->Join();

    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(ctl.m_bSpin.load(), 0);
    EXPECT_TRUE(ctl.IsStopAll());
}

// Rule 3 of the move loops on a list of five moves: the request's mode at the first move (nothing
// was cut short), in the middle, at the last move and after it (rule 4: nothing reordered).
TEST(TSearchControl, CarryOutRequestOnAMoveList)
{
    struct Case {
        const char* name;
        uint8_t mode;
        int i;  // the index of the next move; move i - 1 was cut short
        std::vector<int> order;
        int iAfter;
    };
    const Case cases[] = {
        {"SkipAtStart", RQ_SKIP, 0, {1, 2, 3, 4, 5}, 0},
        {"SkipInTheMiddle", RQ_SKIP, 2, {1, 2, 3, 4, 5}, 2},
        {"SkipAtTheLastMove", RQ_SKIP, 4, {1, 2, 3, 4, 5}, 4},
        {"SkipAfterTheLast", RQ_SKIP, 5, {1, 2, 3, 4, 5}, 5},
        {"SwapAtStart", RQ_SWAP_WITH_NEXT, 0, {1, 2, 3, 4, 5}, 0},
        {"SwapInTheMiddle", RQ_SWAP_WITH_NEXT, 2, {1, 3, 2, 4, 5}, 1},
        {"SwapAtTheLastMove", RQ_SWAP_WITH_NEXT, 4, {1, 2, 3, 5, 4}, 3},
        {"SwapAfterTheLast", RQ_SWAP_WITH_NEXT, 5, {1, 2, 3, 4, 5}, 5},
        {"ShiftAtStart", RQ_SHIFT_TO_END, 0, {1, 2, 3, 4, 5}, 0},
        {"ShiftInTheMiddle", RQ_SHIFT_TO_END, 2, {1, 3, 4, 5, 2}, 1},
        {"ShiftAtTheLastMove", RQ_SHIFT_TO_END, 4, {1, 2, 3, 5, 4}, 3},
        {"ShiftAfterTheLast", RQ_SHIFT_TO_END, 5, {1, 2, 3, 4, 5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchControl ctl;
        ctl.SendRequest(7, kAllThreads, c.mode);
        std::vector<TMove> moves = Numbered(5);
        int i = c.i;
        EXPECT_EQ(ctl.CarryOutRequest(moves.data(), 5, i), c.iAfter != c.i);
        EXPECT_EQ(Numbers(moves), c.order);
        EXPECT_EQ(i, c.iAfter);
        EXPECT_EQ(ctl.State(), CS_REQUEST);  // carrying out does not withdraw
    }
    // The edge case: a shift on the second move of four gives 1, 3, 4, 2, and the loop
    // goes on with move 3.
    TSearchControl ctl;
    ctl.SendRequest(7, kAllThreads, RQ_SHIFT_TO_END);
    std::vector<TMove> four = Numbered(4);
    int i = 2;
    EXPECT_TRUE(ctl.CarryOutRequest(four.data(), 4, i));
    EXPECT_EQ(Numbers(four), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(four[i].from, 3);
}

// The whole check: what the block holds, and how the loop goes on.
TEST(TSearchControl, CheckMoveLoopWaysOut)
{
    enum class Set {
        Run,
        PauseOther,
        StopMine,
        StopAll,
        StopOther,
        RequestHere,
        RequestBelow,
        RequestOneAbove,
        RequestTwoAbove,
        RequestOther
    };
    struct Case {
        const char* name;
        Set set;
        uint8_t mark;
        bool waitWhileHeld;
        TControlCheck check;
        int iAfter;
        uint8_t stateAfter;
    };
    const Case cases[] = {
        {"Run", Set::Run, 0, false, TControlCheck::Go, 2, CS_RUN},
        {"PauseForAnotherThread", Set::PauseOther, 0, false, TControlCheck::Go, 2, CS_PAUSE},
        {"StopForThisThread", Set::StopMine, 0, false, TControlCheck::Stopped, 2, CS_STOP},
        {"StopForAll", Set::StopAll, 0, false, TControlCheck::Stopped, 2, CS_STOP},
        {"StopForAnotherThread", Set::StopOther, 0, false, TControlCheck::Go, 2, CS_STOP},
        {"RequestAtTheLevel", Set::RequestHere, 0, false, TControlCheck::Reordered, 1, CS_RUN},
        {"RequestBelowTheLevel", Set::RequestBelow, 0, false, TControlCheck::Reordered, 1, CS_RUN},
        {"RequestOneAbove", Set::RequestOneAbove, 0, false, TControlCheck::RequestOneAbove, 2, CS_REQUEST},
        {"RequestTwoAbove", Set::RequestTwoAbove, 0, false, TControlCheck::RequestFurtherAbove, 2, CS_REQUEST},
        {"RequestForAnotherThread", Set::RequestOther, 0, false, TControlCheck::Go, 2, CS_REQUEST},
        // The generic loops look at the cancel mark only while withdrawing a request.
        {"CancelledGeneric", Set::Run, kCancelMark, false, TControlCheck::Go, 2, CS_RUN},
        {"CancelledHeldReader", Set::Run, kCancelMark, true, TControlCheck::Stopped, 2, CS_RUN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchControl ctl;
        switch (c.set) {
        case Set::Run: break;
        case Set::PauseOther: ctl.SetState(CS_PAUSE, 4); break;
        case Set::StopMine: ctl.RaiseState(CS_STOP, 3); break;
        case Set::StopAll: ctl.StopAll(); break;
        case Set::StopOther: ctl.RaiseState(CS_STOP, 4); break;
        case Set::RequestHere: ctl.SendRequest(7, 3, RQ_SWAP_WITH_NEXT); break;
        case Set::RequestBelow: ctl.SendRequest(5, kAllThreads, RQ_SWAP_WITH_NEXT); break;
        case Set::RequestOneAbove: ctl.SendRequest(8, kAllThreads, RQ_SWAP_WITH_NEXT); break;
        case Set::RequestTwoAbove: ctl.SendRequest(9, 3, RQ_SWAP_WITH_NEXT); break;
        case Set::RequestOther: ctl.SendRequest(7, 4, RQ_SWAP_WITH_NEXT); break;
        }
        Reader r;
        r.mark.store(c.mark);
        r.reader.waitWhileHeld = c.waitWhileHeld;
        std::vector<TMove> moves = Numbered(4);
        const CheckResult result = CheckWithin(ctl, r.reader, moves, 2);
        EXPECT_FALSE(result.hung);
        EXPECT_EQ(result.check, c.check);
        EXPECT_EQ(result.i, c.iAfter);
        EXPECT_EQ(ctl.State(), c.stateAfter);
        EXPECT_EQ(Numbers(moves), c.iAfter == 1 ? (std::vector<int>{1, 3, 2, 4}) : (std::vector<int>{1, 2, 3, 4}));
    }
}

// A pause for this thread holds the check until a resume; a stop while paused ends it; a
// cancel mark ends the wait of a held reader.
TEST(TSearchControl, CheckMoveLoopWaitsOutAPause)
{
    enum class End { Resume, StopAll, StopMine, Cancel };
    struct Case {
        const char* name;
        int16_t pausedThread;
        End end;
        bool waitWhileHeld;
        TControlCheck check;
    };
    const Case cases[] = {
        {"PauseThenResume", kAllThreads, End::Resume, false, TControlCheck::Go},
        {"PauseOfThisThreadThenResume", 3, End::Resume, false, TControlCheck::Go},
        {"StopWhilePaused", kAllThreads, End::StopAll, false, TControlCheck::Stopped},
        {"OwnStopWhilePaused", 3, End::StopMine, false, TControlCheck::Stopped},
        {"CancelWhilePausedHeldReader", kAllThreads, End::Cancel, true, TControlCheck::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchControl ctl;
        ASSERT_TRUE(ctl.SetState(CS_PAUSE, c.pausedThread));
        Reader r;
        r.reader.waitWhileHeld = c.waitWhileHeld;
        std::vector<TMove> moves = Numbered(3);
        std::atomic<bool> returned{false};
        TControlCheck check = TControlCheck::Go;
        auto loop = platform::StartOwnThread([&] {
            int i = 1;
            check = ctl.CheckMoveLoop(r.reader, moves.data(), 3, i);
            returned.store(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(returned.load());
        switch (c.end) {
        case End::Resume: ctl.SetState(CS_RUN, kAllThreads); break;
        case End::StopAll: ctl.StopAll(); break;
        case End::StopMine: ctl.RaiseState(CS_STOP, 3); break;
        case End::Cancel: r.mark.store(kCancelMark); break;
        }
        loop->Join();
        EXPECT_EQ(check, c.check);
    }
}

TEST(TSearchControl, WaitWhilePausedEndsWithTheCancelMarkOnlyWhenGivenOne)
{
    TSearchControl ctl;
    ASSERT_TRUE(ctl.SetState(CS_PAUSE, kAllThreads));
    std::atomic<uint8_t> mark{kCancelMark};
    EXPECT_FALSE(ctl.WaitWhilePaused(3, std::chrono::milliseconds(1), &mark));
    // A pause for another thread does not hold this one.
    ASSERT_TRUE(ctl.SetState(CS_PAUSE, 4));
    EXPECT_TRUE(ctl.WaitWhilePaused(3, std::chrono::milliseconds(1)));
}

// A held reader (FindForcedMate-style) waits while its mark is 1 and goes on when the mark is cleared. It
// serves a request for its own thread meanwhile, never one for another thread.
TEST(TSearchControl, HeldReaderWaitsForItsMark)
{
    for (const int16_t requested : {int16_t{4}, int16_t{3}}) {
        SCOPED_TRACE(requested);
        TSearchControl ctl;
        ctl.SendRequest(7, requested, RQ_SWAP_WITH_NEXT);
        Reader r;
        r.mark.store(kHoldMark);
        r.reader.waitWhileHeld = true;
        std::vector<TMove> moves = Numbered(3);
        std::atomic<bool> returned{false};
        TControlCheck check = TControlCheck::Stopped;
        auto loop = platform::StartOwnThread([&] {
            int i = 1;
            check = ctl.CheckMoveLoop(r.reader, moves.data(), 3, i);
            returned.store(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(returned.load());
        EXPECT_EQ(ctl.State(), requested == 3 ? CS_RUN : CS_REQUEST);
        r.mark.store(0);
        loop->Join();
        EXPECT_EQ(check, requested == 3 ? TControlCheck::Reordered : TControlCheck::Go);
    }
}

// After withdrawing a request the generic loops look again, and wait out a pause that the
// request had saved; the level-1 reply loop goes on with its reply at once.
TEST(TSearchControl, RestoredPauseIsWaitedOutUnlessTheLoopGoesOnAtOnce)
{
    for (const bool recheck : {true, false}) {
        SCOPED_TRACE(recheck ? "recheck" : "go on");
        TSearchControl ctl;
        ASSERT_TRUE(ctl.SetState(CS_PAUSE, 3));
        ctl.SendRequest(7, kAllThreads, RQ_SHIFT_TO_END);
        Reader r;
        r.reader.recheckAfterRequest = recheck;
        std::vector<TMove> moves = Numbered(3);
        std::atomic<bool> returned{false};
        TControlCheck check = TControlCheck::Stopped;
        int i = 1;
        auto loop = platform::StartOwnThread([&] {
            check = ctl.CheckMoveLoop(r.reader, moves.data(), 3, i);
            returned.store(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(returned.load(), !recheck);
        EXPECT_EQ(ctl.State(), CS_PAUSE);
        EXPECT_EQ(ctl.Thread(), 3);
        ctl.SetState(CS_RUN, kAllThreads);
        loop->Join();
        EXPECT_EQ(check, TControlCheck::Reordered);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(Numbers(moves), (std::vector<int>{2, 3, 1}));
    }
}

// A second request before the first was served keeps the pair saved for the first (the
// request states go 0 or 1 -> 2 -> the saved state). Saving state 2 would make the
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

// Two requests before the loop looks: one withdrawal brings back the state before both, and the
// check, which looks again after withdrawing, ends.
TEST(TSearchControl, TwoPendingRequestsAreWithdrawnOnce)
{
    TSearchControl twice;
    twice.SendRequest(7, kAllThreads, RQ_SKIP);
    twice.SendRequest(7, kAllThreads, RQ_SKIP);
    Reader r;
    std::vector<TMove> moves = Numbered(3);
    const CheckResult result = CheckWithin(twice, r.reader, moves, 1, std::chrono::seconds(2));
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.check, TControlCheck::Go);
    EXPECT_EQ(twice.State(), CS_RUN);
}

// The withdrawal waits while another thread's stop stands and gives up on its own stop or its
// cancel mark.
TEST(TSearchControl, WithdrawRequest)
{
    {
        TSearchControl ctl;
        ctl.SendRequest(7, kAllThreads, RQ_SKIP);
        std::atomic<uint8_t> mark{0};
        EXPECT_TRUE(ctl.WithdrawRequest(3, mark));
        EXPECT_EQ(ctl.State(), CS_RUN);
    }
    {
        TSearchControl ctl;
        ctl.SendRequest(7, kAllThreads, RQ_SKIP);
        ASSERT_TRUE(ctl.RaiseState(CS_STOP, 3));
        std::atomic<uint8_t> mark{0};
        EXPECT_FALSE(ctl.WithdrawRequest(3, mark));
        EXPECT_TRUE(ctl.IsStopFor(3));
    }
    {
        TSearchControl ctl;
        ASSERT_TRUE(ctl.RaiseState(CS_STOP, 4));
        std::atomic<uint8_t> mark{kCancelMark};
        EXPECT_FALSE(ctl.WithdrawRequest(3, mark));
    }
    {
        // Another thread's own stop: wait until that thread withdraws it.
        TSearchControl ctl;
        ctl.SendRequest(7, kAllThreads, RQ_SKIP);
        ASSERT_TRUE(ctl.RaiseState(CS_STOP, 4));
        std::atomic<uint8_t> mark{0};
        std::atomic<bool> withdrawn{false};
        auto loop = platform::StartOwnThread([&] { withdrawn.store(ctl.WithdrawRequest(3, mark)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ctl.WithdrawOwnStop(4);
        loop->Join();
        EXPECT_TRUE(withdrawn.load());
    }
}

TEST(TSearchControl, WaitWhileHeld)
{
    struct Case {
        const char* name;
        uint8_t mark;
        int16_t stopFor;  // 0: no stop
        bool goesOn;
    };
    const Case cases[] = {
        {"NotHeld", 0, 0, true},
        {"NotHeldUnderAStop", 0, kAllThreads, true},  // rule 1 looks at the state only while held
        {"Cancelled", kCancelMark, 0, false},
        {"HeldUnderAStopForAll", kHoldMark, kAllThreads, false},
        {"HeldUnderAStopForThisThread", kHoldMark, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchControl ctl;
        if (c.stopFor != 0)
            ctl.RaiseState(CS_STOP, c.stopFor);
        std::atomic<uint8_t> mark{c.mark};
        EXPECT_EQ(ctl.WaitWhileHeld(3, mark), c.goesOn);
    }
    // Held: wait until the mark is cleared.
    TSearchControl ctl;
    std::atomic<uint8_t> mark{kHoldMark};
    std::atomic<bool> goesOn{false};
    auto node = platform::StartOwnThread([&] { goesOn.store(ctl.WaitWhileHeld(3, mark)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(goesOn.load());
    mark.store(0);
    node->Join();
    EXPECT_TRUE(goesOn.load());
}
