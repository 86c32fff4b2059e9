// A Black defence stopped in the reply step that follows its search, when Black cannot escape the
// mate, ends stopped as one stopped in its search, also by a stop of its threads that no request
// names, and its record says so: "Analysis stopped by user" at the window, no error, no move
// played, nothing over the next problem, the stopped status for a stay. A real failure of the run
// keeps its error, and the problem's temporary register its own data.

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "board/make_move.h"
#include "forwarding_shell_view.h"
#include "gui/commands.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "platform/clock.h"
#include "program_fixture.h"
#include "registers/aggregated_temporary_register.h"
#include "search/search_control.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/solve_reports.h"
#include "solve/solve_records.h"
#include "support/notation.h"

// Named, so that the test files sharing a unity source keep their own helpers.
namespace defence_reply_step_stop {
namespace {

using platform::PromptAnswer;

// The mate in five on one thread; after 1. Qc2-f5 Black cannot escape, with 8 half-moves left.
constexpr const char* kMateInFive = "1K6/8/3k4/1PN5/2pp4/8/2Q5/8";
// Problem 2, the window's next problem.
constexpr const char* kRookMate = "6k1/5ppp/8/8/8/8/8/R5K1";

// The view's calls of the solving threads: the defence's thread is held as its reply step begins,
// past its search, until the problem's search is stopped.
class ReplyStepHold final : public ForwardingShellView {
public:
    explicit ReplyStepHold(TChessProblem& problem) : m_rProblem(problem) {}
    void RunReached(const TChessProblem& problem, TRunMoment moment) override
    {
        if (&problem == &m_rProblem && moment == TRunMoment::ReplyStep && !m_bEntered.load()) {
            m_byRunMode = m_rProblem.m_byRunMode;
            m_bEntered = true;
            const uint64_t start = platform::SteadyNanoseconds();
            while (m_rProblem.m_ctl.State() <= CS_REQUEST && platform::SecondsSince(start) < 180)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ForwardingShellView::RunReached(problem, moment);
    }
    bool Entered() const { return m_bEntered.load(); }
    // The run's mode as the step began.
    uint8_t RunMode() const { return m_byRunMode; }

private:
    TChessProblem& m_rProblem;
    std::atomic<bool> m_bEntered{false};
    uint8_t m_byRunMode = 0;  // written before m_bEntered, read after it
};

// The view's calls, one of which fails on the defence's thread once its search has set up.
class FailingSetUp final : public ForwardingShellView {
public:
    void InstallProgressCallback() override
    {
        if (!IsGuiThread() && !m_bFailed.exchange(true))
            throw std::runtime_error("Progress failed");
        ForwardingShellView::InstallProgressCallback();
    }

private:
    std::atomic<bool> m_bFailed{false};
};

class DefenceReplyStepTest : public ProgramFixture {
protected:
    // Problem 1 the mate in five, 1. Qc2-f5 shown, Black to move; problem 2 the rook mate. The
    // window's questions get `answers` in turn.
    TChessboard& StartOnTheDefence(std::deque<PromptAnswer> answers = {})
    {
        prompt.reset();
        prompt = std::make_unique<ScriptedPrompt>(std::move(answers));
        window = Start(scratch->Write("problems.cp",
            "UTF-8\n" + ProblemEntry(1, kMateInFive, " THREADS 1", 5) + ProblemEntry(2, kRookMate)));
        RunEvents(50);
        TChessProblem& problem = *CurrentProblemPtr();
        TChessboard& shown = NextNodeSlot(*problem.m_pStartBoard);
        TMove move = MakeMove(Sq("c2"), Sq("f5"));
        EXPECT_TRUE(MakeShownMove(shown, move));
        ShowBoardNode(&shown, false);
        EXPECT_FALSE(shown.IsWhiteToMove());
        return shown;
    }
    static bool NoThreads() { return SolvingThreadCount() == 0 && !IsAnyProblemRunning(); }
    bool HasBoxCaption(const std::string& start) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.caption.rfind(start, 0) == 0)
                return true;
        return false;
    }

    MainWindow* window = nullptr;
};

// How the run is stopped, and where the window is afterwards.
struct StopCase {
    const char* name;
    bool leave;    // Right and Yes to stopping, else Stop at the window
    bool changed;  // the problem has changes: the save question comes, Cancel stays
    bool control;  // the search's control is stopped with no request naming it (its threads' own)
};
const StopCase kStopCases[] = {
    {"StopAtTheWindow", false, false, false},
    {"YesToLeaving", true, false, false},
    {"YesToLeavingThenStay", true, true, false},
    {"StopNoRequestNames", false, false, true},
};
void PrintTo(const StopCase& row, std::ostream* out) { *out << row.name; }
class ReplyStepStopTest : public DefenceReplyStepTest, public testing::WithParamInterface<StopCase> {};

TEST_P(ReplyStepStopTest, EndsTheRunStopped)
{
    const StopCase& c = GetParam();
    TChessboard& shown = StartOnTheDefence({PromptAnswer::Yes, PromptAnswer::Cancel});
    TChessProblem& problem = *CurrentProblemPtr();
    if (c.changed) {
        problem.m_wsDescription = "edited";
        ASSERT_TRUE(IsProblemModified());
    }
    const TChessboard before = shown;
    uint8_t runMode = 0;
    {
        ReplyStepHold hold(problem);
        ExecuteCommand(140);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Entered(); }, 180000));
        if (c.control)
            problem.m_ctl.StopAll();
        else if (c.leave)
            QTest::keyClick(window, Qt::Key_Right);
        else
            ExecuteCommand(142);
        ASSERT_TRUE(WaitFor(NoThreads, 180000));
        RunEvents(300);
        runMode = hold.RunMode();
    }
    // One ending, fixed as the step ended, which every report tells.
    EXPECT_EQ(RunEndingOf(problem), TRunEnding::Stopped);
    EXPECT_FALSE(HasBoxCaption("An error occurred"));
    EXPECT_FALSE(HasBoxCaption("Thread solving problem 1"));
    EXPECT_FALSE(HasBoxCaption("Move made on chessboard of problem no 1"));
    // Problem 1's line is as it was: the shown board, unchanged, with no move below it.
    EXPECT_EQ(problem.m_pCurrentBoard, &shown);
    EXPECT_EQ(std::memcmp(shown.squares, before.squares, sizeof before.squares), 0);
    EXPECT_EQ(problem.m_shOriginalPlies, problem.m_shPlies);
    EXPECT_EQ(problem.m_byRunMode, runMode);
    if (c.leave && !c.changed) {
        ASSERT_EQ(CurrentProblemPtr()->m_nNumber, 2u);
        EXPECT_EQ(StatusText(), "");
        return;
    }
    ASSERT_EQ(CurrentProblemPtr(), &problem);
    EXPECT_EQ(DisplayedBoard, &shown);
    EXPECT_EQ(StatusText(), kAnalysisStoppedText);
}

INSTANTIATE_TEST_SUITE_P(Threads, ReplyStepStopTest, testing::ValuesIn(kStopCases),
    [](const testing::TestParamInfo<StopCase>& row) { return std::string(row.param.name); });

// A failure of the defence once it has set up is reported as an error, and the problem's
// temporary register keeps the position it knew before the run.
TEST_F(DefenceReplyStepTest, AFailureKeepsItsErrorAndTheProblemsRegister)
{
    StartOnTheDefence();
    TChessProblem& problem = *CurrentProblemPtr();
    const TChessboard& known = *problem.m_pStartBoard;
    problem.m_regTemporary.SetHashTableSize(0x4000, true);
    problem.m_regTemporary.InsertIntoSubregister(5, known.squares, 0, 0);
    const auto knows = [&problem, &known] {
        return problem.m_regTemporary.Lookup(5, known.squares, 0, 0) !=
            TAggregatedTemporaryChessboardRegister::kUnknown;
    };
    ASSERT_TRUE(knows());
    {
        FailingSetUp view;
        ExecuteCommand(140);
        ASSERT_TRUE(WaitFor(NoThreads, 180000));
        RunEvents(100);
    }
    EXPECT_TRUE(HasBoxCaption("An error occurred"));
    EXPECT_TRUE(knows());
}

}  // namespace
}  // namespace defence_reply_step_stop
