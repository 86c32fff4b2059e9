// A solve reads the copy of the options it took at its start: another thread rewriting the option
// globals meanwhile, as the options dialog does on the GUI thread, changes nothing the running
// search sees (and, under ThreadSanitizer, races with nothing it reads); the next solve takes the
// new values.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/chessboard.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/epd.h"
#include "problems/program_options.h"
#include "registers/chessboard_register.h"
#include "solve/key_search.h"
#include "solve/root_move_entry.h"
#include "solve/root_move_workers.h"
#include "threads/console_output.h"
#include "threads/processor_count.h"

namespace {

// Every global the options dialog writes, and those of the solve's copy.
struct TOptionGlobals {
    TSolveOptions solve;
    uint64_t precalcQuota = 0;
    uint8_t tempRegRatio = 0;
    size_t threadsPerLevel = 1;
};

TOptionGlobals ReadGlobals()
{
    return {CurrentSolveOptions(), PrecalcMemoryQuota, MaxMemRatioForTempReg, ThreadsPerLevel};
}

void WriteGlobals(const TOptionGlobals& g)
{
    QuickMode = g.solve.QuickMode;
    SchedulerLevels = g.solve.SchedulerLevels;
    CustomScheduler = g.solve.CustomScheduler;
    MultithreadingLevels = g.solve.MultithreadingLevels;
    UseMainVariantAsSortIndications = g.solve.UseMainVariantAsSortIndications;
    MaxMemRatioForPrecalculatedData = g.solve.MaxMemRatioForPrecalculatedData;
    ClearRegisterOnStartSolving = g.solve.ClearRegisterOnStartSolving;
    LogMoves = g.solve.LogMoves;
    LichessLevels = g.solve.LichessLevels;
    PromptHeuristics = g.solve.PromptHeuristics;
    LetAnalyzeTheSameMoveInTwoThreads = g.solve.LetAnalyzeTheSameMoveInTwoThreads;
    TryRelaxSpecialHeuristicsLog = g.solve.TryRelaxSpecialHeuristicsLog;
    PrecalcMemoryQuota = g.precalcQuota;
    MaxMemRatioForTempReg = g.tempRegRatio;
    ThreadsPerLevel = g.threadsPerLevel;
}

// The options at the solve's start, and the other set the "dialog" writes. The tablebase stays
// off in both, so that no search ever asks the online service.
TOptionGlobals StartOptions()
{
    return {{.QuickMode = 1,
                .SchedulerLevels = 6,
                .CustomScheduler = 1,
                .MultithreadingLevels = 1,
                .UseMainVariantAsSortIndications = 0,
                .MaxMemRatioForPrecalculatedData = 20,
                .ClearRegisterOnStartSolving = 1,
                .LogMoves = 0,
                .LichessLevels = -1,
                .PromptHeuristics = 0,
                .LetAnalyzeTheSameMoveInTwoThreads = 1,
                .TryRelaxSpecialHeuristicsLog = 0},
        1ull << 30, 20, 4};
}

TOptionGlobals ChangedOptions()
{
    return {{.QuickMode = 0,
                .SchedulerLevels = 3,
                .CustomScheduler = 0,
                .MultithreadingLevels = 2,
                .UseMainVariantAsSortIndications = 1,
                .MaxMemRatioForPrecalculatedData = 0,
                .ClearRegisterOnStartSolving = 0,
                .LogMoves = 0,
                .LichessLevels = -2,
                .PromptHeuristics = 1,
                .LetAnalyzeTheSameMoveInTwoThreads = 0,
                .TryRelaxSpecialHeuristicsLog = 0},
        0, 10, 2};
}

// What the root workers' search saw, and the signal that the solve has begun.
std::mutex g_seenLock;
std::vector<TSolveOptions> g_seen;
std::atomic<bool> g_searchRuns{false};

// The workers' loop: notes the options the worker's node reads, then searches as built.
int8_t ObservingWorkerLoop(TRootMoveEntry& entry)
{
    {
        std::lock_guard lock(g_seenLock);
        g_seen.push_back(NodeOptions(*entry.m_pNode));
    }
    g_searchRuns.store(true, std::memory_order_release);
    return RootMoveWorkerLoop(entry);
}

class SolveOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_saved = ReadGlobals();
        m_savedLimit = GetTempRegisterLimitMB();
        // As the options are loaded: the temporary register's limit is set, so it never reads
        // the ratio while a solve runs.
        SetTempRegisterLimitMB(ComputeTempRegisterLimitMB(20));
        m_pfnConsole = SetConsoleWriter(&DiscardConsoleText);
        m_pfnLoop = SetRootMoveWorkerLoop(&ObservingWorkerLoop);
        g_seen.clear();
        g_searchRuns.store(false);
        WriteGlobals(StartOptions());
    }
    void TearDown() override
    {
        SetRootMoveWorkerLoop(m_pfnLoop);
        SetConsoleWriter(m_pfnConsole);
        SetTempRegisterLimitMB(m_savedLimit);
        WriteGlobals(m_saved);
    }

    static TKeySearchResult Solve()
    {
        const TEpdProblem epd = ParseEpdLine("8/8/8/6pk/4K3/6Q1/8/8 w - - dm 4; id \"queen-pawn-four\";");
        TKeySearchPosition task;
        std::copy(std::begin(epd.squares), std::end(epd.squares), task.squares);
        task.mateMoves = epd.mateMoves;
        TKeySearchLimits limits;
        limits.threads = 4;
        return FindKeys(task, limits);
    }

    static std::vector<TSolveOptions> Seen()
    {
        std::lock_guard lock(g_seenLock);
        return g_seen;
    }

    TOptionGlobals m_saved;
    uint32_t m_savedLimit = 0;
    TConsoleWriter m_pfnConsole = nullptr;
    TRootMoveWorkerLoop m_pfnLoop = nullptr;
};

TEST_F(SolveOptionsTest, RunningSolveKeepsItsCopyWhileTheOptionsChange)
{
    // The "dialog" thread starts writing once the search runs, and writes without pause until
    // the solve has ended: any read of a global by the search would race with it.
    std::atomic<bool> solved{false};
    std::atomic<int> rewrites{0};
    auto dialog = platform::StartOwnThread([&] {
        while (!g_searchRuns.load(std::memory_order_acquire) && !solved.load(std::memory_order_acquire))
            std::this_thread::yield();
        bool changed = false;
        while (!solved.load(std::memory_order_acquire)) {
            changed = !changed;
            WriteGlobals(changed ? ChangedOptions() : StartOptions());
            rewrites.fetch_add(1, std::memory_order_relaxed);
        }
    });
    const TKeySearchResult result = Solve();
    solved.store(true, std::memory_order_release);
    dialog->Join();

    ASSERT_EQ(result.keys.size(), 1u);
    EXPECT_EQ(LongAlgebraicText(result.keys[0]), "e4f5");
    EXPECT_TRUE(result.quickMode);
    const std::vector<TSolveOptions> seen = Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(rewrites.load(), 0);
    for (const TSolveOptions& options : seen)
        EXPECT_EQ(options, StartOptions().solve);
}

TEST_F(SolveOptionsTest, NextSolveTakesTheNewOptions)
{
    Solve();
    WriteGlobals(ChangedOptions());
    g_seen.clear();
    const TKeySearchResult result = Solve();
    EXPECT_FALSE(result.quickMode);
    const std::vector<TSolveOptions> seen = Seen();
    ASSERT_FALSE(seen.empty());
    for (const TSolveOptions& options : seen)
        EXPECT_EQ(options, ChangedOptions().solve);
}

// A problem that no solve started reads the globals as they are; one that took its copy keeps it.
TEST_F(SolveOptionsTest, ProblemReadsTheGlobalsUntilItTakesItsCopy)
{
    TChessProblem problem;
    EXPECT_EQ(problem.Options(), StartOptions().solve);
    WriteGlobals(ChangedOptions());
    EXPECT_EQ(problem.Options(), ChangedOptions().solve);
    problem.TakeOptions();
    WriteGlobals(StartOptions());
    EXPECT_EQ(problem.Options(), ChangedOptions().solve);
    EXPECT_EQ(NodeOptions(*problem.m_pStartBoard), ChangedOptions().solve);
    const TChessProblem copy(problem);
    EXPECT_EQ(copy.Options(), ChangedOptions().solve);
}

}  // namespace
