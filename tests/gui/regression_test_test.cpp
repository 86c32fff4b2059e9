// The regression test of the window (commands 184 and 215) on small collections of mates in two:
// the mirror runs, the requirements, the best-defence check, the quick mode's time limit, the
// refusal of a second start and the kept log.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "board/types.h"
#include "gui/busy_indicator.h"
#include "gui/commands.h"
#include "gui/message_texts.h"
#include "gui/progress_panel.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "moment_hold.h"
#include "program_fixture.h"
#include "shell/regression_test.h"
#include "shell/running_problems.h"
#include "solve/solve_driver.h"

namespace {

using platform::PromptAnswer;

// A mate in two with the one key Qd1-d6, on no castling board.
constexpr const char* kMateInTwo = "1K2k2r/8/8/8/N1Q5/8/8/3Q4";
// A mate in five that keeps the search busy for a while.
constexpr const char* kLongSolve = "1K6/8/3k4/1PN5/2pp4/8/2Q5/8";

class RegressionTestTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ResetBusyIndicator();
        ResetProgressPanel();
    }
    void TearDown() override
    {
        RegressionTestRunning = false;
        WaitFor([] { return !RegressionThreadAlive.load(); });
        ProgramFixture::TearDown();
        ResetBusyIndicator();
    }

    void StartWith(const std::string& entries)
    {
        Start(scratch->Write("problems.cp", "UTF-8\n" + entries));
        RunEvents(50);
    }
    static bool Ended()
    {
        return !RegressionTestRunning.load() && !RegressionThreadAlive.load() && !IsAnyProblemRunning() &&
            SolvingThreadCount() == 0 && AnimationCount.load() == 0;
    }
    // Runs command `id` with `mirror` as the answer to its question and waits for the test's end.
    void Run(uint16_t id, PromptAnswer mirror)
    {
        Script({mirror});
        ExecuteCommand(id);
        ASSERT_TRUE(WaitFor(Ended, 120000));
        JoinRegressionThread();
    }
    void Script(std::deque<PromptAnswer> answers)
    {
        prompt.reset();
        prompt = std::make_unique<ScriptedPrompt>(std::move(answers));
    }
    static std::string Entry(int number, const char* keywords) { return ProblemEntry(number, kMateInTwo, keywords); }
    std::string Log() const { return ScratchDir::Read(scratch->File("RegressionTest.log")); }
    // The lines of `text` equal to `line`.
    static size_t CountLines(const std::string& text, const std::string& line)
    {
        size_t n = 0;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            n += text.compare(at, end - at, line) == 0;
            at = end + 1;
        }
        return n;
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(RegressionTestTest, MirrorRunsKeepToNoMirrorAndMirrorOnly)
{
    StartWith(Entry(1, " NOMIRROR") + Entry(2, " MIRRORONLY") + Entry(3, ""));
    Run(184, PromptAnswer::Yes);
    const std::string log = Log();
    EXPECT_EQ(Count(log, "Prob.#1 M0 "), 1u) << log;
    EXPECT_EQ(Count(log, "Prob.#1 M1 "), 0u) << log;
    EXPECT_EQ(Count(log, "Prob.#2 M0 "), 0u) << log;
    EXPECT_EQ(Count(log, "Prob.#2 M1 "), 1u) << log;
    EXPECT_EQ(Count(log, "Prob.#3 M0 "), 1u) << log;
    EXPECT_EQ(Count(log, "Prob.#3 M1 "), 1u) << log;
    // The mirrored run is undone: the board, the description and the flag.
    TChessProblem& second = *OpenCollection().m_mapProblems.at(2);
    EXPECT_EQ(second.m_wsDescription, "problem 2");
    EXPECT_EQ(second.m_pStartBoard->squares[MakeSquare(3, 0)], WHITE_QUEEN);
    EXPECT_EQ(second.m_bMirrorRun, 0);
    EXPECT_EQ(second.m_bRegressionMirror, 0);
}

TEST_F(RegressionTestTest, WithoutMirrorRunsEachProblemIsSolvedOnce)
{
    StartWith(Entry(1, "") + Entry(2, ""));
    Run(184, PromptAnswer::No);
    const std::string log = Log();
    EXPECT_EQ(Count(log, " M0 Qd1-d6"), 2u) << log;
    EXPECT_EQ(Count(log, " M1 "), 0u) << log;
}

TEST_F(RegressionTestTest, UnmetRequirementsSkipOrDropAllSolutionsForTheTestOnly)
{
    StartWith(Entry(1, " REQUIRES KQk") + Entry(2, " ALLSOLUTIONS ALLSOLUTIONSREQUIRES KRk"));
    Run(184, PromptAnswer::No);
    const std::string log = Log();
    EXPECT_EQ(CountLines(log, "Requires clause not satisfied"), 1u) << log;
    EXPECT_EQ(Count(log, "Prob.#1 "), 0u) << log;
    EXPECT_EQ(CountLines(log, "AllSolutionsRequires clause not satisfied"), 1u) << log;
    // Solved for its first solution only.
    EXPECT_EQ(Count(log, "[SnglSolution"), 1u) << log;
    EXPECT_EQ(Count(log, "Prob.#2 M0 Qd1-d6"), 1u) << log;
    // The problem keeps its request for all solutions, so a later save writes it.
    EXPECT_NE(OpenCollection().m_mapProblems.at(2)->m_wFlags & PF_ALLSOLUTIONS, 0);
}

TEST_F(RegressionTestTest, AGuiCheckBeyondTheVariantComparesOnlyItsMoves)
{
    StartWith(Entry(1, " GUICHECKBESTDEFENCE 3"));
    // The key, then a defence the analysis never plays (d8 is covered by the queen).
    TProblemTexts variant;
    variant.name = MainVariantName(LanguageId);
    variant.moves = {{TMove{MakeSquare(3, 0), MakeSquare(3, 5), 0, 0}, "Qd1-d6", ""},
        {TMove{MakeSquare(4, 7), MakeSquare(3, 7), 0, 0}, "Ke8-d8", ""}};
    CurrentProblemPtr()->m_mapLanguageTexts[variant.name] = variant;
    // As read from the file: no unsaved change.
    ResetProblemView(false);
    Run(184, PromptAnswer::No);
    const std::string log = Log();
    // One comparison for the one defence the variant holds; the depth of 3 adds none.
    EXPECT_EQ(Count(log, "Failed: Error in best defence:\n\nexpected Ke8-d8\nfound "), 1u) << log;
    size_t boxes = 0;
    for (const ScriptedPrompt::Box& box : prompt->Boxes())
        boxes += box.caption == "Error in best defence";
    EXPECT_EQ(boxes, 1u);
}

TEST_F(RegressionTestTest, TheQuickTestRestoresTheTimeLimit)
{
    StartWith(Entry(1, ""));
    SolveTimeLimitSeconds = 7;
    Run(215, PromptAnswer::No);
    EXPECT_EQ(SolveTimeLimitSeconds.load(), 7);
    SolveTimeLimitSeconds = 0;
    EXPECT_EQ(Count(Log(), "Prob.#1 M0 Qd1-d6"), 1u) << Log();
}

TEST_F(RegressionTestTest, ASecondStartIsRefusedAndTheOldLogIsKept)
{
    StartWith(Entry(1, "") + Entry(2, ""));
    scratch->Write("RegressionTest.log", "old log\n");
    Script({PromptAnswer::No});
    ExecuteCommand(184);
    ExecuteCommand(184);
    const std::vector<ScriptedPrompt::Box> boxes = prompt->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Information");
    EXPECT_EQ(boxes[1].text, "Solving is pending.");
    ASSERT_TRUE(WaitFor(Ended, 120000));
    JoinRegressionThread();
    EXPECT_EQ(ScratchDir::Read(scratch->File("RegressionTest.log.BAK")), "old log\n");
    EXPECT_EQ(Count(Log(), "old log"), 0u);
}

// At its end the window says that the test has ended and names its log, in a box and in the
// status line, which then shows no mirrored run's key beside the board shown again.
TEST_F(RegressionTestTest, TheEndIsToldWithTheLogsPath)
{
    StartWith(Entry(1, "") + Entry(2, ""));
    Run(184, PromptAnswer::Yes);
    const std::string text =
        "Regression test completed. Its results are in the file:\n" + scratch->File("RegressionTest.log");
    ASSERT_FALSE(prompt->Boxes().empty());
    EXPECT_EQ(prompt->Boxes().back().caption, "Information");
    EXPECT_EQ(prompt->Boxes().back().text, text);
    EXPECT_EQ(StatusText(), text);
    EXPECT_EQ(Count(Log(), "Prob.#2 M1 "), 1u) << Log();
    const struct {
        int32_t language;
        const char* first;
    } wordings[] = {{0, "Test regresyjny zakończony. Jego wyniki są w pliku:\n"},
        {2, "Регресійний тест завершено. Його результати у файлі:\n"}};
    for (const auto& w : wordings) {
        LanguageId = w.language;
        EXPECT_EQ(LocalMessageText(text), w.first + scratch->File("RegressionTest.log"));
    }
    LanguageId = 0;
}

// A test the user stops says so in the status line only.
TEST_F(RegressionTestTest, AStoppedTestSaysSoInTheStatusLine)
{
    StartWith(Entry(1, "") + Entry(2, ""));
    Script({PromptAnswer::No});
    ExecuteCommand(184);
    ASSERT_TRUE(WaitFor([] { return RegressionThreadAlive.load(); }));
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor(Ended, 120000));
    JoinRegressionThread();
    EXPECT_EQ(StatusText(),
        "Regression test stopped. Its results so far are in the file:\n" + scratch->File("RegressionTest.log"));
    EXPECT_EQ(prompt->Boxes().size(), 1u);
}

// The thread counts as alive as soon as the command has started it, so a window closed at once
// waits for it instead of joining a thread whose last call waits for the window.
TEST_F(RegressionTestTest, ClosingRightAfterTheStartWaitsForTheThread)
{
    MainWindow* window = Start(scratch->Write("problems.cp", "UTF-8\n" + Entry(1, "") + Entry(2, "")));
    RunEvents(50);
    Script({PromptAnswer::No});
    ExecuteCommand(184);
    EXPECT_TRUE(RegressionThreadAlive.load());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(RegressionThreadAlive.load());
    EXPECT_FALSE(RegressionTestRunning.load());
    EXPECT_EQ(RegressionThread, nullptr);
}

// The user moves on while the test solves a problem and leaves the question open past the end of
// that solve, the full test and the quick one: the test waits for the answer, trying its next
// problem meanwhile but showing and solving nothing of it; the answer acts from the problem where
// the user asked (No: the window goes on to the next one, and no offer of a new problem comes), and
// every problem is solved and logged in turn.
struct HeldQuestionCase {
    const char* name;
    uint16_t command;
};
const HeldQuestionCase kHeldQuestionCases[] = {
    {"Full", 184},
    {"Quick", 215},
};
void PrintTo(const HeldQuestionCase& row, std::ostream* out) { *out << row.name; }
class HeldQuestionTest : public RegressionTestTest, public testing::WithParamInterface<HeldQuestionCase> {};

TEST_P(HeldQuestionTest, SkipsNoProblemAndWaitsForTheAnswer)
{
    StartWith(Entry(1, "") + "2 #5\n{\n\tDescription: problem 2\n\tFEN: " + kLongSolve + "\n}\n" + Entry(3, "") +
        Entry(4, "") + Entry(5, ""));
    // No to the mirror runs, then No to stopping the solve.
    Script({PromptAnswer::No, PromptAnswer::No});
    std::atomic<bool> held{false};
    bool movedOn = false;
    // The moments the solves reach, none held.
    MomentHold moments(TRunMoment::End);
    moments.Release();
    prompt->OnAsk([this, &held, &movedOn, &moments](const ScriptedPrompt::Box& box) {
        if (box.caption != "Navigation between problems")
            return;
        held = true;
        // The solve's search ends while the question is open, and its report waits for the answer
        // (or the solve ends); then the test has time to try the next problem many times over.
        WaitFor([&moments] { return !IsProblemRunning(2, false) || moments.PastTheSearch(2); }, 120000);
        RunEvents(2000);
        movedOn = CurrentProblemPtr()->m_nNumber != 2 || IsProblemRunning(3, false) ||
            Log().find("Prob.#3 ") != std::string::npos;
    });
    ExecuteCommand(GetParam().command);
    ASSERT_TRUE(WaitFor([] { return IsProblemRunning(2, false); }, 120000));
    ExecuteCommand(145);
    EXPECT_TRUE(held.load());
    EXPECT_FALSE(movedOn);
    ASSERT_TRUE(WaitFor(Ended, 120000));
    JoinRegressionThread();
    for (const ScriptedPrompt::Box& box : prompt->Boxes())
        EXPECT_NE(box.text.rfind("This is the last problem.", 0), 0u);
    const std::string log = Log();
    size_t last = 0;
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        const std::string head = "Prob.#" + std::to_string(number) + " M0 ";
        EXPECT_EQ(Count(log, head), 1u) << log;
        const size_t at = log.find(head);
        EXPECT_TRUE(at != std::string::npos && at >= last) << log;
        last = at == std::string::npos ? last : at;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldQuestionTest, testing::ValuesIn(kHeldQuestionCases),
    [](const testing::TestParamInfo<HeldQuestionCase>& row) { return std::string(row.param.name); });

TEST_F(RegressionTestTest, CancelStartsNothing)
{
    StartWith(Entry(1, ""));
    scratch->Write("RegressionTest.log", "old log\n");
    Run(184, PromptAnswer::Cancel);
    EXPECT_EQ(Log(), "old log\n");
    EXPECT_EQ(RegressionThread, nullptr);
}

}  // namespace
