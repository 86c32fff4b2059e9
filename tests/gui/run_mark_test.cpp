// A run is one thing from its start to its end: its problem is marked running from the moment it
// is asked for until its report and its key's animation are done, and every Stop, question and
// command reads that mark. The table: every kind of run × every moment it can be caught at ×
// every action of the user. A stopped run plays nothing more; no move is played while a question
// is open; a run the user lets go on lands as it would have; a command that changes the line
// waits for the run's report, or is not taken during its search. Besides: the engine move leaves
// the shown board as it is, a hand move's answer survives a cancelled leaving, and every run of
// the regression test says in one line how it ended.

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/move_text.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/navigation.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "hand_move.h"
#include "moment_hold.h"
#include "program_fixture.h"
#include "run_fixture.h"
#include "scripted_chooser.h"
#include "shell/program_globals.h"
#include "shell/regression_test.h"
#include "shell/running_problems.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "solve/solve_driver.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "window_commands.h"

// Named, so that the test files sharing a unity source keep their own helpers.
namespace run_mark {
namespace {

using platform::PromptAnswer;
using namespace window_commands;

// ---------------------------------------------------------------------------------------------
enum class Moment : uint8_t { SameEvent, SetUp, Search, BetweenSteps, ReplyStep, Animation, EndUnderQuestion };
enum class Action : uint8_t { Stop, NextYes, NextCancel, OpenYes, MoveBack };

struct RunCell {
    Run run;
    Moment moment;
    Action action;
    std::string name;
};
void PrintTo(const RunCell& cell, std::ostream* out) { *out << cell.name; }

const char* MomentName(Moment moment)
{
    switch (moment) {
    case Moment::SameEvent: return "SameEvent";
    case Moment::SetUp: return "SetUp";
    case Moment::Search: return "Search";
    case Moment::BetweenSteps: return "BetweenSteps";
    case Moment::ReplyStep: return "ReplyStep";
    case Moment::Animation: return "Animation";
    case Moment::EndUnderQuestion: return "EndUnderQuestion";
    }
    return "";
}
const char* ActionName(Action action)
{
    switch (action) {
    case Action::Stop: return "Stop";
    case Action::NextYes: return "NextYes";
    case Action::NextCancel: return "NextCancel";
    case Action::OpenYes: return "OpenYes";
    case Action::MoveBack: return "MoveBack";
    }
    return "";
}

bool IsGame(Run run) { return run == Run::EngineMove || run == Run::HandMoveAnswer; }
bool Searches(Run run) { return !IsGame(run); }
bool Asks(Action action)
{
    return action == Action::NextYes || action == Action::NextCancel || action == Action::OpenYes;
}
// The runs whose stop after a key found keeps that key (the main solve's and White's analysis).
bool KeepsAKey(Run run)
{
    return run == Run::MainSolve || run == Run::WhiteAnalysis || run == Run::Show || run == Run::TestSolve;
}

bool Applies(Run run, Moment moment, Action action)
{
    switch (moment) {
    case Moment::SameEvent: return run != Run::TestSolve;
    case Moment::SetUp: return true;
    case Moment::Search: return Searches(run);
    case Moment::BetweenSteps:
    case Moment::ReplyStep: return run == Run::BlackDefence;
    case Moment::Animation: return true;
    case Moment::EndUnderQuestion: return Asks(action);
    }
    return false;
}

std::vector<RunCell> RunCells()
{
    std::vector<RunCell> cells;
    for (const Run run : {Run::MainSolve, Run::WhiteAnalysis, Run::BlackDefence, Run::EngineMove, Run::HandMoveAnswer,
             Run::Show, Run::TestSolve})
        for (const Moment moment : {Moment::SameEvent, Moment::SetUp, Moment::Search, Moment::BetweenSteps,
                 Moment::ReplyStep, Moment::Animation, Moment::EndUnderQuestion})
            for (const Action action :
                {Action::Stop, Action::NextYes, Action::NextCancel, Action::OpenYes, Action::MoveBack})
                if (Applies(run, moment, action))
                    cells.push_back({run, moment, action,
                        std::string(RunName(run)) + "_" + MomentName(moment) + "_" + ActionName(action)});
    return cells;
}

class RunMarkTableTest : public RunMarkFixture, public testing::WithParamInterface<RunCell> {
protected:
    // The run's problem is the mate in five, or a game.
    void SetUpRun(const RunCell& cell)
    {
        problem = SetUpRunOf(cell.run);
        // The hand move is the start of the run; the line before the run ends below it.
        if (cell.run == Run::HandMoveAnswer)
            expectHandMove = true;
    }
    void AskForTheRun(const RunCell& cell) const { AskForRun(cell.run); }
    void Act(const RunCell& cell)
    {
        switch (cell.action) {
        case Action::Stop: ExecuteCommand(kStop); break;
        case Action::NextYes:
        case Action::NextCancel: ExecuteCommand(kNext); break;
        case Action::OpenYes: ExecuteCommand(kOpen); break;
        case Action::MoveBack: ExecuteCommand(kMoveBack); break;
        }
    }

    void EndAsTheUserAsked(const RunCell& cell);

    TChessProblem* problem = nullptr;
    bool expectHandMove = false;
    // The search to be caught in its pause had ended before the pause came.
    bool searchEndedFirst = false;
};

// A search caught in its pause may be a short one that ended before the pause came: the cell then
// starts again on a fresh window, a bounded number of times.
TEST_P(RunMarkTableTest, EndsAsTheUserAsked)
{
    constexpr int kAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        searchEndedFirst = false;
        EndAsTheUserAsked(GetParam());
        if (HasFatalFailure() || !searchEndedFirst)
            return;
        ASSERT_LT(attempt, kAttempts) << "every search ended before the pause came";
        EndEverything();
        ProgramFixture::TearDown();
        ProgramFixture::SetUp();
        expectHandMove = false;
    }
}

void RunMarkTableTest::EndAsTheUserAsked(const RunCell& cell)
{
    SetUpRun(cell);
    ScriptedChooser chooser({});  // the Open dialog is cancelled: the user stays
    const bool held = cell.moment != Moment::SameEvent && cell.moment != Moment::Search;
    // An action in the event that asked for the run comes before its search ends, however busy
    // the machine: the run waits in its set-up until the action has come.
    const bool heldForTheEvent = cell.moment == Moment::SameEvent && cell.run != Run::HandMoveAnswer;
    MomentHold hold(cell.moment == Moment::EndUnderQuestion   ? TRunMoment::Report
            : cell.moment == Moment::SetUp || heldForTheEvent ? TRunMoment::SetUp
            : cell.moment == Moment::BetweenSteps             ? TRunMoment::BetweenSteps
            : cell.moment == Moment::ReplyStep                ? TRunMoment::ReplyStep
                                                              : TRunMoment::Animation);
    if (!held && !heldForTheEvent)
        hold.Release();
    // The answers. A question that comes while the run is held at its animation or its report
    // lets it go there and waits until the run waits for the answer: nothing may be played
    // meanwhile.
    bool playedUnderQuestion = false;
    const bool releaseInQuestion =
        held && Asks(cell.action) && (cell.moment == Moment::Animation || cell.moment == Moment::EndUnderQuestion);
    prompt->AnswerWith([&](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, "Regression tests are usually"))
            return PromptAnswer::No;
        if (StartsWith(box.text, kNavigationText) || StartsWith(box.text, kStopAllText)) {
            if (releaseInQuestion && IsGuiThread()) {
                const size_t before = LineLength(*problem, problem->m_pCurrentBoard);
                const TChessboard* shown = DisplayedBoard;
                hold.Release();
                EXPECT_TRUE(WaitFor([] { return RunsWaitingForAnswer() == 1; }, 60000));
                RunEvents(50);
                playedUnderQuestion = playedUnderQuestion || DisplayedBoard != shown ||
                    LineLength(*problem, problem->m_pCurrentBoard) != before;
            }
            return cell.action == Action::NextCancel ? PromptAnswer::Cancel : PromptAnswer::Yes;
        }
        // A game changed by its hand move: discarded when leaving, kept when staying.
        if (StartsWith(box.text, kSaveText))
            return cell.action == Action::OpenYes ? PromptAnswer::Cancel : PromptAnswer::No;
        return std::nullopt;
    });

    // The run, caught at its moment; the line before it (the start board may be rebuilt for the
    // run: it is named as the start board).
    AskForTheRun(cell);
    const TChessboard* before = DisplayedBoard;
    const bool beforeIsStart = IsShownStartBoard(*problem, before);
    if (cell.run == Run::HandMoveAnswer) {
        ASSERT_EQ(LineLength(*problem, before), 1u);
        // A hand move's answer is marked from the move on.
        EXPECT_TRUE(IsProblemRunning(1, false));
    }
    if (cell.run == Run::TestSolve)
        before = problem->m_pStartBoard;
    const size_t lineBefore = beforeIsStart ? 0 : LineLength(*problem, before);
    if (cell.moment == Moment::SameEvent) {
        // The command and the action in one event: the run is marked already.
        EXPECT_TRUE(IsProblemRunning(1, false));
    } else if (cell.moment == Moment::Search) {
        // Its count rises while it searches; a quicker-mate probe takes its share back.
        ASSERT_TRUE(
            WaitFor([&] { return problem->m_ullPositionCount.load() > 0 || hold.Passed(TRunMoment::Report); }, 120000));
        ExecuteCommand(kPause);
        if (hold.Passed(TRunMoment::Report)) {
            // Let it end before its answers go.
            if (IsProblemRunning(1, false))
                ExecuteCommand(kResume);
            ASSERT_TRUE(WaitFor(NoWork, 180000));
            searchEndedFirst = true;
            return;
        }
        // Paused in its search, which has not ended.
        ASSERT_TRUE(IsProblemRunning(1, false));
        ASSERT_EQ(problem->m_ctl.m_bIdle.load(), 0);
    } else {
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        ASSERT_TRUE(IsProblemRunning(1, false));
    }
    // The actions that wait for the run let it go from their wait; the others after them.
    if (((held && !releaseInQuestion) || heldForTheEvent) && cell.action != Action::NextCancel &&
        cell.action != Action::MoveBack)
        QTimer::singleShot(0, [&hold] { hold.Release(); });
    Act(cell);
    hold.Release();
    // A run let go on in a pause goes on.
    if (cell.moment == Moment::Search && CurrentProblemPtr() == problem && IsProblemRunning(1, false))
        ExecuteCommand(kResume);
    if (cell.run == Run::Show && cell.action != Action::Stop && cell.action != Action::NextYes &&
        cell.action != Action::OpenYes) {
        // The show goes on to the end of the line: it is ended here.
        ASSERT_TRUE(WaitFor([] { return !IsProblemRunning(1, false); }, 180000));
        MainVariantShowState.store(0);
    }
    ASSERT_TRUE(WaitFor(NoWork, 180000));
    RunEvents(100);

    EXPECT_FALSE(playedUnderQuestion);
    const bool test = cell.run == Run::TestSolve;
    // The run's search had ended when the action came: the action ends only what still goes, and
    // the run is told as completed.
    const bool searchEnded = cell.moment == Moment::Animation || cell.moment == Moment::EndUnderQuestion;
    const std::string status = StatusText();
    const size_t line = LineLength(*problem, problem->m_pCurrentBoard);
    switch (cell.action) {
    case Action::Stop:
    case Action::OpenYes: {
        // Stopped: nothing more is played; a main solve or an analysis stopped in its search
        // keeps the key it had found. A run whose search had ended keeps its completed status.
        ASSERT_EQ(CurrentProblemPtr(), problem);
        if (!test) {
            if (searchEnded) {
                EXPECT_NE(status.rfind(kAnalysisStoppedText, 0), 0u) << status;
            } else {
                EXPECT_EQ(status.rfind(kAnalysisStoppedText, 0), 0u) << status;
            }
            // The key a search had found when the stop reached it (a pause takes hold at the next
            // move it looks at). A run whose search had ended and whose report had not been told
            // is told as completed: its move is played before the stop ends anything more.
            const bool keyFound = !SolutionsSoFarText(1).empty();
            const bool keyKept = (KeepsAKey(cell.run) && cell.moment == Moment::Search && keyFound) ||
                (cell.action == Action::OpenYes && cell.moment == Moment::EndUnderQuestion);
            if (keyKept)
                EXPECT_LE(line, lineBefore + 1);
            else
                EXPECT_EQ(line, lineBefore);
        }
        EXPECT_FALSE(HasBox("Thread solving problem 1"));
        break;
    }
    case Action::NextYes: {
        // Stopped, and nothing of it over the next problem. A run whose search had ended and
        // whose report had not yet been told (held at it; the engine's move also at its animation,
        // which comes before its report) is told behind the window as completed, with its one box,
        // when the Yes was the leaving's last answer: not for a game its hand move changed, whose
        // save question came after it. A defence told behind has no box.
        EXPECT_NE(CurrentProblemPtr(), problem);
        if (!test) {
            EXPECT_EQ(status, "");
            EXPECT_EQ(HighlightedSquare.load(), -1);
        }
        const bool toldBehind = cell.moment == Moment::EndUnderQuestion || cell.run == Run::EngineMove;
        const bool completionBox = searchEnded && toldBehind && cell.run != Run::HandMoveAnswer;
        EXPECT_EQ(HasBox("Thread solving problem 1 completed successfully."),
            completionBox && !IsGame(cell.run) && cell.run != Run::BlackDefence);
        EXPECT_EQ(HasBox("Move made on chessboard of problem no 1"), completionBox && IsGame(cell.run));
        EXPECT_FALSE(HasBox("Thread solving problem 1 completed with error."));
        break;
    }
    case Action::NextCancel:
        // The run went on and landed at the window.
        if (!test) {
            ASSERT_EQ(CurrentProblemPtr(), problem);
            EXPECT_NE(status.rfind(kAnalysisStoppedText, 0), 0u) << status;
            EXPECT_GE(line, lineBefore + 1);
            EXPECT_EQ(DisplayedBoard, problem->m_pCurrentBoard);
        }
        break;
    case Action::MoveBack: {
        if (test)
            break;
        ASSERT_EQ(CurrentProblemPtr(), problem);
        // During the search the command is not taken; after it, it comes once the run has ended
        // and takes back the run's move (a hand move's answer counts from the hand move).
        const bool afterTheRun =
            cell.moment == Moment::Animation || (cell.run == Run::HandMoveAnswer && cell.moment == Moment::SameEvent);
        if (afterTheRun) {
            EXPECT_EQ(DisplayedBoard, beforeIsStart ? problem->m_pStartBoard : before);
            const auto redo = ViewState().redoList.find(1);
            ASSERT_NE(redo, ViewState().redoList.end());
            EXPECT_EQ(redo->second.size(), 1u);
        } else {
            EXPECT_GE(line, lineBefore + 1);
            EXPECT_EQ(DisplayedBoard, problem->m_pCurrentBoard);
        }
        break;
    }
    }
    // The regression test's run says in one line how it ended: stopped when a Yes stopped it
    // before its search had ended, its result when it went on.
    if (test) {
        const std::string log = RegressionLog();
        const size_t lines = Count(log, "Prob.#1 M0");
        if (cell.action == Action::NextYes || cell.action == Action::NextCancel || cell.action == Action::MoveBack) {
            EXPECT_EQ(lines, 1u) << log;
        } else {
            EXPECT_LE(lines, 1u) << log;
        }
        const bool beforeItsEnd = cell.moment == Moment::SetUp || cell.moment == Moment::Search;
        if (cell.action == Action::NextYes && beforeItsEnd) {
            EXPECT_NE(log.find("Prob.#1 M0 stopped"), std::string::npos) << log;
        }
        if (cell.action == Action::NextCancel || cell.action == Action::MoveBack) {
            EXPECT_EQ(log.find("Prob.#1 M0 stopped"), std::string::npos) << log;
        }
    }
}

std::string CellName(const testing::TestParamInfo<RunCell>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Runs, RunMarkTableTest, testing::ValuesIn(RunCells()), CellName);

// ---------------------------------------------------------------------------------------------
// The engine move searches a copy of its own: the shown board's bytes stay as they were until
// the move is shown.
TEST_F(RunMarkFixture, TheEngineMoveLeavesTheShownBoardAsItIs)
{
    StartWith(GameEntry(1) + MateEntry(2, kOneKey, 2, ""));
    TChessProblem& game = *CurrentProblemPtr();
    const TChessboard* shown = DisplayedBoard;
    const TChessboard before = *shown;
    size_t samples = 0, changed = 0;
    {
        MomentHold hold(TRunMoment::Animation);
        ExecuteCommand(kSolve);
        while (!hold.Reached()) {
            {
                std::lock_guard guard(DisplayLock);
                ++samples;
                changed += std::memcmp(shown, &before, sizeof before) != 0 ? 1 : 0;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        hold.Release();
        ASSERT_TRUE(WaitFor(NoWork));
    }
    EXPECT_GT(samples, 0u);
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(LineLength(game, game.m_pCurrentBoard), 1u);
}

// A run the window leaves through the problem list goes on in the background; what it tells the
// window from then on, from its start's status to its report or its error, stays off the problem
// shown next: each kind of run, ending as it would or by an error in its set-up.
struct BackgroundCase {
    const char* name;
    bool defence;  // Black's defence after 1. Qc2-f5, else the main solve
    bool fails;    // the view's progress callback throws on the run's thread
};
const BackgroundCase kBackgroundCases[] = {
    {"MainSolve", false, false},
    {"MainSolveError", false, true},
    {"BlackDefence", true, false},
    {"BlackDefenceError", true, true},
};
void PrintTo(const BackgroundCase& row, std::ostream* out) { *out << row.name; }

// Holds the run at its set-up; `fails`: its set-up then fails on the run's thread.
class HoldThenFail final : public MomentHold {
public:
    explicit HoldThenFail(bool fails) : MomentHold(TRunMoment::SetUp), m_bFails(fails) {}
    void InstallProgressCallback() override
    {
        if (m_bFails && !IsGuiThread() && !m_bFailed.exchange(true))
            throw std::runtime_error("Progress failed");
        MomentHold::InstallProgressCallback();
    }

private:
    const bool m_bFails;
    std::atomic<bool> m_bFailed{false};
};

class BackgroundRunTest : public RunMarkFixture, public testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundRunTest, WritesNothingOverTheNextProblem)
{
    const BackgroundCase& c = GetParam();
    StartWith(MateEntry(1, kMateInFive, 5) + MateEntry(2, kOneKey, 2, ""));
    TChessProblem& solved = *CurrentProblemPtr();
    if (c.defence)
        ShowBoardNode(&Play(*solved.m_pStartBoard, "c2", "f5"), false);
    const std::string nextStatus = "problem 2's own status";
    {
        HoldThenFail hold(c.fails);
        ExecuteCommand(kSolve);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        // While the list is open nothing is asked.
        ExecuteCommand(kProblemNumber);
        GoToProblem(2, true, true, 1);
        CloseProblemListBox();
        ASSERT_NE(CurrentProblemPtr(), &solved);
        ASSERT_TRUE(IsProblemRunning(1, false));
        SetStatusText(nextStatus);
        hold.Release();
        ASSERT_TRUE(WaitFor(NoWork, 180000));
        EXPECT_EQ(hold.Passed(TRunMoment::Report), !c.fails);
    }
    RunEvents(50);
    EXPECT_EQ(StatusText(), nextStatus);
    ASSERT_NE(DisplayedBoard, nullptr);
    EXPECT_EQ(DisplayedBoard->problem, CurrentProblemPtr());
}

INSTANTIATE_TEST_SUITE_P(Runs, BackgroundRunTest, testing::ValuesIn(kBackgroundCases),
    [](const testing::TestParamInfo<BackgroundCase>& row) { return std::string(row.param.name); });

// A hand move's answer held by a leaving that is cancelled comes all the same: Next at once,
// its first question kept open until the answer's delayed start has come, then Cancel.
TEST_F(RunMarkFixture, AHandMovesAnswerComesAfterACancelledLeaving)
{
    StartWith(GameEntry(1) + MateEntry(2, kOneKey, 2, ""));
    TChessProblem& game = *CurrentProblemPtr();
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<PromptAnswer>{PromptAnswer::Cancel});
    PlayByHand("e2", "e4");
    // A precise timer of twice the delay, started after the delayed start's, fires after it.
    const auto delayPassed = std::make_shared<bool>(false);
    QTimer::singleShot(400, Qt::PreciseTimer, [delayPassed] { *delayPassed = true; });
    prompt->OnAsk([delayPassed](const ScriptedPrompt::Box&) { WaitFor([delayPassed] { return *delayPassed; }); });
    ExecuteCommand(kNext);
    ASSERT_TRUE(*delayPassed);
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    ASSERT_EQ(CurrentProblemPtr(), &game);
    EXPECT_TRUE(WaitFor([&game] { return LineLength(game, game.m_pCurrentBoard) == 2 && NoWork(); }, 30000));
    EXPECT_EQ(DisplayedBoard, game.m_pCurrentBoard);
}

// Every run of the regression test writes one line: a run stopped before its search says it was
// stopped, and the test goes on to the problems after it.
TEST_F(RunMarkFixture, ARunStoppedBeforeItsSearchIsLogged)
{
    StartWith(MateEntry(1, kMateInFive, 5) + MateEntry(2, kOneKey, 2, "") + MateEntry(3, kOneKey, 2, ""));
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<PromptAnswer>{PromptAnswer::No, PromptAnswer::Yes});
    {
        MomentHold hold(TRunMoment::SetUp);
        ExecuteCommand(kQuickTest);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        QTimer::singleShot(0, [&hold] { hold.Release(); });
        ExecuteCommand(kNext);
        ASSERT_TRUE(WaitFor(NoWork, 180000));
        JoinRegressionThread();
    }
    const std::string log = RegressionLog();
    EXPECT_EQ(Count(log, "Prob.#1 M0 stopped (0 msec)."), 1u) << log;
    EXPECT_EQ(Count(log, "Prob.#2 M0 Qd1-d6"), 1u) << log;
    EXPECT_EQ(Count(log, "Prob.#3 M0 Qd1-d6"), 1u) << log;
}

// A run that the solve time limit cuts is logged as cut, never as a result. The searches run far
// longer than the limit; one that ends before it all the same starts again, a bounded number of
// times.
struct TimeLimitCase {
    const char* name;
    std::string entry;
    const char* head;
};
const TimeLimitCase kTimeLimitCases[] = {
    {"NoAnswer", MateEntry(1, kMateInSeven, 7), "Prob.#1 M0 stopped by the time limit"},
    {"Answer",
        "1 #6 ALLSOLUTIONS THREADS 1\n{\n\tDescription: problem 1\n\tFEN: 1K6/8/3k4/1PN5/2pp4/7N/2Q5/8\n"
        "\tAnswer: Qc2:c4, Qc2-f5\n}\n",
        "Test #1 M0 stopped by the time limit"},
};
void PrintTo(const TimeLimitCase& row, std::ostream* out) { *out << row.name; }
class TimeLimitLogTest : public RunMarkFixture, public testing::WithParamInterface<TimeLimitCase> {
protected:
    void TearDown() override
    {
        SolveTimeLimitSeconds.store(0);
        RunMarkFixture::TearDown();
    }
};

TEST_P(TimeLimitLogTest, SaysTheRunWasCut)
{
    const TimeLimitCase& c = GetParam();
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        StartWith(c.entry + MateEntry(2, kOneKey, 2, ""));
        SolveTimeLimitSeconds.store(1);
        prompt.reset();
        prompt = std::make_unique<ScriptedPrompt>(std::deque<PromptAnswer>{PromptAnswer::No});
        ExecuteCommand(kFullTest);
        ASSERT_TRUE(WaitFor(NoWork, 180000));
        JoinRegressionThread();
        if (RegressionLog().find(c.head) != std::string::npos || attempt == kAttempts)
            break;
        // The search ended before the limit: on a fresh window again.
        EndEverything();
        ProgramFixture::TearDown();
        ProgramFixture::SetUp();
    }
    const std::string log = RegressionLog();
    EXPECT_NE(log.find(c.head), std::string::npos) << log;
    EXPECT_EQ(log.find("#1 M0 ok"), std::string::npos) << log;
    EXPECT_EQ(log.find("Prob.#1 M0 No solution"), std::string::npos) << log;
    // The GUI log claims no completion of problem 1's run either.
    const std::string gui = GuiLog();
    EXPECT_EQ(Count(gui, "Engine has completed"), Count(gui, " #2: Engine has completed")) << gui;
}

INSTANTIATE_TEST_SUITE_P(Runs, TimeLimitLogTest, testing::ValuesIn(kTimeLimitCases),
    [](const testing::TestParamInfo<TimeLimitCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace run_mark
