#include "solve/solve_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "globreg/global_register.h"
#include "heuristics/setup/task_start_position.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/prompt.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "support/console_capture.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "tablebase/saved_tablebase_data.h"
#include "threads/search_progress.h"

namespace {

// Answers every question with the scripted answer and records what was asked.
class ScriptedPrompt : public platform::IPrompt {
public:
    struct Shown {
        std::string caption, text;
        platform::PromptIcon icon;
    };
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
        platform::PromptButtons) override
    {
        shown.push_back({caption, text, icon});
        return answer;
    }
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon icon) override
    {
        shown.push_back({caption, text, icon});
    }
    std::vector<Shown> shown;
    platform::PromptAnswer answer = platform::PromptAnswer::Yes;
};

// A direct mate in `moves` of the position, solved in one thread without any files.
std::unique_ptr<TChessProblem> MateProblem(const PositionText& text, int moves)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_chThreadsOption = 1;
    problem->RebuildStartBoard(1);
    const TChessboard board = BoardOf(text);
    std::copy(std::begin(board.squares), std::end(board.squares), problem->m_pStartBoard->squares);
    problem->SetMateMoves(moves);
    problem->m_regSolved.SetFileless(true);
    problem->m_regTemporary.SetCapacity(1u << 20);
    return problem;
}

const TSolveResult& Solve(TChessProblem& problem, TSolveResult& result, platform::IPrompt* window = nullptr,
    bool useStored = false, TStoredSolutionInfo* info = nullptr)
{
    return SolveProblem(problem, result, window, nullptr, useStored, info, 0, false, nullptr);
}

std::vector<std::string> Texts(const TSolveResult& result)
{
    std::vector<std::string> texts;
    for (const TMove& move : result.moves)
        texts.push_back(SquareName(move.from) + SquareName(move.to));
    return texts;
}

// Rook mate on the back rank in two: 1.Ra1-a7 and 2.Rb1-b8.
constexpr const char* kMateInTwo = "7k/8/8/8/8/8/8/RR4K1 w - -";

}  // namespace

TEST(SolveProblem, MateInTwoInOneThreadPrintsItsResultLine)
{
    ConsoleCapture console;
    auto problem = MateProblem(kMateInTwo, 2);
    problem->m_nNumber = 17;
    TSolveResult result;
    Solve(*problem, result);
    ASSERT_EQ(result.Size(), 1u);
    const std::string& line = ConsoleCapture::Text();
    // Progress lines ending in "\r" come first.
    const size_t at = line.find("[SnglSolution, 1thrd(s)] Prob.#17 M0 Ra1-a7 (");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_NE(line.find(" msec).\n", at), std::string::npos) << line;
    EXPECT_EQ(Texts(problem->m_vecSolutions), Texts(result));
    // The position after the key is kept as the problem's solution node.
    ASSERT_NE(problem->m_pSolutionTree, nullptr);
    EXPECT_EQ(problem->m_pSolutionTree->parent, problem->GetStartBoard());
}

TEST(SolveProblem, NoSolutionIsSaidOnTheResultLine)
{
    ConsoleCapture console;
    // The black king escapes: no mate in one.
    auto problem = MateProblem("8/8/8/8/8/4k3/8/R5K1 w - -", 1);
    problem->m_nNumber = 3;
    TSolveResult result;
    Solve(*problem, result);
    EXPECT_TRUE(result.Empty());
    EXPECT_NE(ConsoleCapture::Text().find("Prob.#3 M0 No solution ("), std::string::npos) << ConsoleCapture::Text();
}

// The window clears the stop-requested byte when it dispatches a solve: one found set when the
// call begins was given for this run, and the run ends at once as stopped.
TEST(SolveProblem, AStopGivenBeforeTheCallStands)
{
    ConsoleCapture console;
    auto problem = MateProblem(kMateInTwo, 2);
    problem->m_ctl.m_bStopRequested.store(1);
    TSolveResult result;
    Solve(*problem, result);
    EXPECT_TRUE(result.Empty());
    EXPECT_TRUE(problem->m_ctl.IsStopAll());
    EXPECT_EQ(problem->m_ctl.m_bStopRequested.load(), 1);
}

namespace {

void RecordNothing(TChessboard*, uint64_t) {}

}  // namespace

// Without a window the call reports through the console's progress callback, and puts back the
// one that was installed before.
TEST(SolveProblem, PutsBackTheProgressCallbackItFound)
{
    ConsoleCapture console;
    for (TSearchProgressCallback before : {static_cast<TSearchProgressCallback>(nullptr), &RecordNothing}) {
        g_pfnSearchProgress.store(before);
        auto problem = MateProblem(kMateInTwo, 2);
        TSolveResult result;
        Solve(*problem, result);
        EXPECT_EQ(result.Size(), 1u);
        EXPECT_EQ(g_pfnSearchProgress.load(), before);
    }
    g_pfnSearchProgress.store(nullptr);
}

// The quick regression test's limit: a search still running when it passes is stopped as by
// the user, and the run ends with what it found.
TEST(SolveProblem, TimeLimitStopsALongSearch)
{
    ConsoleCapture console;
    // The initial position has no mate in six; its search takes far longer than a second.
    auto problem = MateProblem("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", 6);
    SolveTimeLimitSeconds = 1;
    TSolveResult result;
    Solve(*problem, result);
    SolveTimeLimitSeconds = 0;
    EXPECT_TRUE(result.Empty());
    EXPECT_TRUE(problem->m_ctl.IsStopAll());
}

TEST(SolveProblem, TimeLimitLeavesAShortSearchAlone)
{
    ConsoleCapture console;
    auto problem = MateProblem(kMateInTwo, 2);
    SolveTimeLimitSeconds = 64;
    TSolveResult result;
    Solve(*problem, result);
    SolveTimeLimitSeconds = 0;
    EXPECT_EQ(result.Size(), 1u);
    EXPECT_FALSE(problem->m_ctl.IsStopAll());
}

// The run's clock: a pause in force when the search ends counts up to its end, however long the
// search took meanwhile on the tick clock (here a minute, jumped at its first progress report).
namespace {
class JumpingClock : public platform::Clock {
public:
    uint64_t NowMs() const override { return 1000000 + m_ullJumped.load(); }
    void Jump(uint64_t ms) { m_ullJumped.fetch_add(ms); }

private:
    std::atomic<uint64_t> m_ullJumped{0};
};
JumpingClock* g_pJumpingClock = nullptr;
std::atomic<bool> g_bJumped{false};
// The search's first progress report: the minute passes.
void JumpAMinute(TChessboard*, uint64_t)
{
    if (!g_bJumped.exchange(true))
        g_pJumpingClock->Jump(60000);
}
}  // namespace

TEST(SolveProblem, APauseInForceWhenTheSearchEndsIsNotItsTime)
{
    ConsoleCapture console;
    JumpingClock clock;
    const platform::ScopedClock scoped(clock);
    g_pJumpingClock = &clock;
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        auto problem = MateProblem(kMateInTwo, 2);
        g_bJumped = false;
        const TSearchProgressCallback previous = g_pfnSearchProgress.exchange(&JumpAMinute);
        // The window's run: its clock is the window's to reset.
        problem->m_runClock.Reset();
        if (paused)
            problem->m_runClock.Pause(platform::RunClock::Cause::User);
        ScriptedPrompt window;
        TSolveResult result;
        uint64_t elapsed = 0;
        SolveProblem(*problem, result, &window, &elapsed, false, nullptr, 0, false, nullptr);
        g_pfnSearchProgress.store(previous);
        ASSERT_TRUE(g_bJumped.load());
        EXPECT_EQ(result.Size(), 1u);
        EXPECT_EQ(elapsed, paused ? 0u : 60000u);
    }
    g_pJumpingClock = nullptr;
}

// The progress figure of a repeated solve starts from nothing: the run before it left its
// count, which made the next run show more than 100 % early in its first pass.
TEST(SolveProblem, ARepeatedSolveCountsItsProgressAfresh)
{
    ConsoleCapture console;
    // No mate in three: every root move is searched in every pass.
    auto problem = MateProblem("8/8/8/8/8/4k3/8/R5K1 w - -", 3);
    TSolveResult result;
    Solve(*problem, result);
    ASSERT_TRUE(result.Empty());
    const uint64_t count = problem->m_ullProgressCount.load();
    const uint64_t total = problem->m_ullProgressTotal.load();
    const float percent = problem->m_fProgressPercent.load();
    ASSERT_GT(count, 0u);
    EXPECT_LE(percent, 100.0f);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Solve(*problem, result);
        EXPECT_EQ(problem->m_ullProgressCount.load(), count);
        EXPECT_EQ(problem->m_ullProgressTotal.load(), total);
        EXPECT_FLOAT_EQ(problem->m_fProgressPercent.load(), percent);
    }
}

TEST(SolveProblem, TemporaryRegisterSlotsFollowTheTaskLength)
{
    for (int halfMoves : {13, 14, 15, 17}) {
        // The size is set before a problem solved only mirrored returns.
        auto problem = MateProblem(kMateInTwo, 1);
        problem->m_shPlies = static_cast<uint16_t>(halfMoves);
        problem->m_wFlags |= PF_MIRRORONLY;
        TSolveResult result;
        Solve(*problem, result);
        EXPECT_EQ(problem->m_regTemporary.HashTableSize(), halfMoves < 15 ? 0x4000u : 0x80000u) << halfMoves;
    }
}

TEST(SolveProblem, GlobalRegisterQuota)
{
    ConsoleCapture console;
    struct Case {
        const char* name;
        uint16_t flags;
        int32_t megabytes;
        uint64_t quota;
    };
    const uint64_t share = platform::TotalPhysicalMemory() * MaxMemRatioForPrecalculatedData / 100;
    const Case cases[] = {
        {"NoGlobReg", PF_NOGLOBREG, -1, 0},
        {"GlobRegMB0", 0, 0, 0},
        {"GlobRegMB4096", 0, 4096, 4096ull * 1048576},  // past 32 bits
        {"Absent", 0, -1, share},
    };
    for (const Case& c : cases) {
        auto problem = MateProblem(kMateInTwo, 1);
        problem->m_wFlags |= c.flags;
        problem->m_nGlobRegMB = c.megabytes;
        TSolveResult result;
        Solve(*problem, result);
        EXPECT_EQ(GlobalRegisterManager().GetMemoryQuota(), c.quota) << c.name;
    }
}

TEST(SolveProblem, MirrorOnlyIsNotSolvedInteractively)
{
    ConsoleCapture console;
    auto problem = MateProblem(kMateInTwo, 2);
    problem->m_wFlags |= PF_MIRRORONLY;
    problem->m_ullPositionCount.store(0);
    TSolveResult result;
    Solve(*problem, result);
    EXPECT_TRUE(result.Empty());
    EXPECT_EQ(problem->m_ullPositionCount.load(), 0u);
    EXPECT_TRUE(ConsoleCapture::Text().empty());
}

TEST(SolveProblem, StoredResultsServeTheTasksTheyCover)
{
    ConsoleCapture console;
    const TMove key = MakeMove(Sq("a1"), Sq("a7"));
    struct Case {
        const char* name;
        bool keyStored;
        int16_t storedHalfMoves;
        int taskMoves;
        bool served;
    };
    const Case cases[] = {
        {"KeyIn5ServesTaskOf7", true, 5, 4, true},
        {"KeyIn7DoesNotServeTaskOf5", true, 7, 3, false},
        {"NoKeyFor7ServesTaskOf5", false, 7, 3, true},
        {"NoKeyFor5DoesNotServeTaskOf7", false, 5, 4, false},
    };
    for (const Case& c : cases) {
        auto problem = MateProblem("7k/8/8/8/8/8/8/R5K1 w - -", c.taskMoves);
        problem->m_regSolved.RecordNoSolution(c.keyStored ? &key : nullptr, c.storedHalfMoves, 1234);
        problem->m_ullPositionCount.store(99);
        TSolveResult result;
        TStoredSolutionInfo info;
        Solve(*problem, result, nullptr, true, &info);
        if (c.served) {
            EXPECT_EQ(result.Size(), c.keyStored ? 1u : 0u) << c.name;
            EXPECT_EQ(info.elapsedMs, 1234) << c.name;
        } else {
            EXPECT_EQ(info.elapsedMs, 0) << c.name;
        }
    }
}

TEST(SolveProblem, StoredAllSolutionsRecordServesOnlyItsOwnLength)
{
    ConsoleCapture console;
    const std::vector<TMove> keys = {MakeMove(Sq("a1"), Sq("a7")), MakeMove(Sq("b1"), Sq("b7"))};
    for (int taskMoves : {2, 3}) {
        auto problem = MateProblem(kMateInTwo, taskMoves);
        problem->m_regSolved.RecordSolution(keys, 3, 500);
        TSolveResult result;
        TStoredSolutionInfo info;
        Solve(*problem, result, nullptr, true, &info);
        if (taskMoves == 2) {
            EXPECT_EQ(Texts(result), (std::vector<std::string>{"a1a7", "b1b7"}));
            EXPECT_EQ(info.elapsedMs, 500);
            EXPECT_EQ(info.version, 948);
        } else {
            EXPECT_EQ(info.elapsedMs, 0);
        }
    }
}

TEST(SolveProblem, FifthAllSolutionsSolveWarnsAndStillRuns)
{
    ConsoleCapture console;
    TSolveSlotPool& pool = SolveSlotPool();
    std::vector<std::unique_ptr<TChessProblem>> running;
    for (int i = 0; i < TSolveSlotPool::kSlots; ++i) {
        running.push_back(std::make_unique<TChessProblem>());
        ASSERT_NE(AcquireSolveSlot(pool, *running.back()), nullptr);
    }
    auto problem = MateProblem(kMateInTwo, 2);
    problem->m_byRunMode = RM_ALLSOLUTIONS;
    problem->m_byRequestedMode = RM_ALLSOLUTIONS;
    ScriptedPrompt prompt;
    TSolveResult result;
    Solve(*problem, result, &prompt);
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.front().text, "Too many problems being solved at the same time.");
    EXPECT_EQ(prompt.shown.front().caption, LanguageId == 1 ? "Warning" : LanguageId == 2 ? "Увага" : "Ostrzeżenie");
    EXPECT_EQ(prompt.shown.front().icon, platform::PromptIcon::Information);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"a1a7", "b1b7"}));
    EXPECT_EQ(problem->m_pRunningSlot, nullptr);
    for (auto& p : running)
        ReleaseSolveSlot(pool, *p);
    EXPECT_EQ(pool.TakenCount(), 0u);
}

TEST(SolveProblem, AllSolutionsRunHoldsASlotOnlyWhileItRuns)
{
    ConsoleCapture console;
    auto problem = MateProblem(kMateInTwo, 2);
    problem->m_byRunMode = RM_ALLSOLUTIONS;
    problem->m_byRequestedMode = RM_ALLSOLUTIONS;
    TSolveResult result;
    Solve(*problem, result);
    EXPECT_EQ(result.Size(), 2u);
    EXPECT_EQ(problem->m_pRunningSlot, nullptr);
    EXPECT_EQ(SolveSlotPool().TakenCount(), 0u);
}

TEST(SolveProblem, IllegalStartPositionRestoresTheCallsSaves)
{
    ConsoleCapture console;
    // Black in check with White to move.
    auto problem = MateProblem("4k3/8/8/8/8/8/8/4R1K1 w - -", 2);
    problem->m_byRunMode = RM_ALLSOLUTIONS;
    problem->m_nRequiredHeuristics = 0x55;
    problem->m_ctl.m_bIdle.store(1);
    TSolveResult result;
    EXPECT_THROW(SolveProblem(*problem, result, nullptr, nullptr, false, nullptr, 0x2, false, nullptr), ChessException);
    EXPECT_EQ(problem->m_nRequiredHeuristics, 0x55u);
    EXPECT_EQ(problem->m_ctl.m_bIdle.load(), 1);
    EXPECT_EQ(problem->m_pRunningSlot, nullptr);
    EXPECT_EQ(SolveSlotPool().TakenCount(), 0u);
}

TEST(SolveProblem, TaskLongerThanTheNodeStackIsRefused)
{
    auto problem = MateProblem(kMateInTwo, 2);
    problem->m_shPlies = 601;
    TSolveResult result;
    EXPECT_THROW(Solve(*problem, result), ChessException);
}

// The root query of the tablebase for a long task with few men: when no answer can come (the
// query did not start), the solve neither waits nor leaves the problem listed.
TEST(SolveProblem, RootTablebaseQueryThatNeverAnswersLeavesNothingBehind)
{
    ConsoleCapture console;
    auto problem = MateProblem("7k/8/6K1/8/8/8/8/R7 w - -", 8);
    TSolveResult result;
    Solve(*problem, result);
    EXPECT_EQ(problem->m_shBusyThreads.load(), 0);
    std::lock_guard lock(TablebaseWaitList().cs);
    EXPECT_TRUE(TablebaseWaitList().problems.empty());
}

// A saved tablebase answer whose claimed mate the search disproves: the search over every first
// move answers, as it does without the saved answer.
TEST(SolveProblem, TablebaseMateTheSearchDisprovesLeavesTheAnswerToTheSearch)
{
    ConsoleCapture console;
    // Rb1-b2 mates in no three moves; the answer says it wins, at a distance it does not know.
    TTablebaseReply wrong;
    wrong.result = 1;
    wrong.dtm = kTablebaseUnknownDtm;
    wrong.dtz = 1;
    TTablebaseMove move{};
    move.from = Sq("b1");
    move.to = Sq("b2");
    move.result = -1;
    move.SetDtm(kTablebaseUnknownDtm);
    move.dtz = 1;
    wrong.moves.push_back(move);
    wrong.moveCount = 1;
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "with the answer" : "without it");
        ClearSavedTablebaseData();
        if (saved) {
            std::lock_guard lock(SavedTablebaseDataLock);
            SavedTablebaseData["6k1/8/8/4K3/8/8/8/1R6_w_-_-_0_1"] = wrong;
        }
        auto problem = MateProblem("6k1/8/8/4K3/8/8/8/1R6 w - -", 3);
        problem->m_shLichessLevels = 1;
        TSolveResult result;
        Solve(*problem, result);
        EXPECT_EQ(Texts(result), std::vector<std::string>{"e5f6"});
        EXPECT_EQ(problem->m_bRootTablebaseCut, saved ? 1 : 0);
        EXPECT_EQ(problem->m_bRootTablebaseCutOff, 0);
    }
    ClearSavedTablebaseData();
}

TEST(OnRootTablebaseAnswer, LowersOnlyTheProblemWhosePositionItAnswers)
{
    auto a = MateProblem("7k/8/6K1/8/8/8/8/R7 w - -", 8);
    auto b = MateProblem("7k/8/6K1/8/8/8/8/Q7 w - -", 8);
    for (TChessProblem* p : {a.get(), b.get()}) {
        p->m_shBusyThreads.store(1);
        std::lock_guard lock(TablebaseWaitList().cs);
        TablebaseWaitList().problems.push_back(p);
    }
    OnRootTablebaseAnswer("7k/8/6K1/8/8/8/8/Q7_w_-_-_0_64", 1);
    EXPECT_EQ(a->m_shBusyThreads.load(), 1);
    EXPECT_EQ(b->m_shBusyThreads.load(), 0);
    // A late answer for a problem no longer listed touches nothing.
    OnRootTablebaseAnswer("7k/8/6K1/8/8/8/8/Q7_w_-_-_0_64", 1);
    EXPECT_EQ(b->m_shBusyThreads.load(), 0);
    EXPECT_TRUE(WithdrawFromTablebaseWait(*a));
    EXPECT_EQ(a->m_shBusyThreads.load(), 0);
    EXPECT_FALSE(WithdrawFromTablebaseWait(*a));
}

TEST(WaitForProblemThreads, EndsOnAStopAndOnItsTimeOut)
{
    auto problem = MateProblem(kMateInTwo, 2);
    problem->m_shBusyThreads.store(1);
    EXPECT_FALSE(WaitForProblemThreads(*problem, true, 120));
    problem->m_ctl.StopAll();
    EXPECT_FALSE(WaitForProblemThreads(*problem, true, 60000));
    problem->m_shBusyThreads.store(0);
    EXPECT_TRUE(WaitForProblemThreads(*problem, true, 60000));
}

TEST(WaitForProblemThreads, EndsWithTheAnswerFromTheQueryThread)
{
    auto problem = MateProblem("7k/8/6K1/8/8/8/8/Q7 w - -", 8);
    problem->m_shBusyThreads.store(1);
    {
        std::lock_guard lock(TablebaseWaitList().cs);
        TablebaseWaitList().problems.push_back(problem.get());
    }
    const auto answer = platform::StartThread([] { OnRootTablebaseAnswer("7k/8/6K1/8/8/8/8/Q7_w_-_-_0_64", 1); });
    EXPECT_TRUE(WaitForProblemThreads(*problem, true, 60000));
    answer->Join();
    EXPECT_EQ(problem->m_shBusyThreads.load(), 0);
    EXPECT_FALSE(WithdrawFromTablebaseWait(*problem));
}

TEST(SetProblemThreadCount, KeepsTheCountWithinOneToSixtyFour)
{
    struct Case {
        int8_t option;
        uint8_t argument;
        uint8_t threads;
    };
    for (const Case& c : {Case{100, 0, 64}, Case{-1, 200, 64}, Case{1, 8, 1}, Case{-1, 3, 3}}) {
        TChessProblem problem;
        problem.m_chThreadsOption = c.option;
        SetProblemThreadCount(problem, c.argument);
        EXPECT_EQ(problem.m_byThreads, c.threads) << int(c.option) << " " << int(c.argument);
        EXPECT_EQ(problem.GetRootBoard() != nullptr, c.threads >= 2);
    }
}

TEST(IntegerPower, Values)
{
    EXPECT_EQ(IntegerPower(7, 0), 1u);
    EXPECT_EQ(IntegerPower(4, 2), 16u);
    EXPECT_EQ(IntegerPower(2, 40), 1ull << 40);
}

TEST(BuildSortIndicationsFromMainVariant, NumbersWhitesMovesUpToTheFirstMoveThatCannotBeMade)
{
    auto problem = MateProblem(kMateInTwo, 3);
    TChessboard& root = *problem->PrepareAnalysisData();
    CheckTaskStartPosition(root, 5, true);
    TProblemTexts texts;
    auto add = [&](const char* from, const char* to) { texts.moves.push_back({MakeMove(Sq(from), Sq(to)), "", ""}); };
    add("a1", "a7");
    add("h8", "g8");
    add("b1", "b8");  // mate
    add("g8", "h8");  // cannot be made
    add("a7", "a8");
    EXPECT_EQ(BuildSortIndicationsFromMainVariant(texts, root), "1.Ra1-a7; 2.Rb1-b8+");
}
