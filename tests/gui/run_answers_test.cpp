// The window keeps its word to a run: a Pause pauses it and a Resume resumes it at every moment,
// whatever command comes between, and a Cancel (or a No to stopping every thread) leaves it and
// the show as they were. The table: every kind of run × the moments it can be caught at × the
// command sequences. Each cell ends as its kind of run ends without the sequence (the same line,
// status, log lines and boxes), and once everything has ended nothing shows as running: no run or
// pause, no show, no timer, no busy icon, no Stop or Resume in the menus, and no Stop or Resume on
// the painted START button. The runs are short mates in two, held at their moments; only a search
// to be caught runs on the mate in five. Besides: the ways a leaving is cancelled, and the search
// setting the progress menu, the menus and the painting read while solves start.

#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "gui/board_bitmaps.h"
#include "gui/board_view.h"
#include "gui/busy_indicator.h"
#include "gui/menu_state.h"
#include "gui/menus.h"
#include "gui/progress_panel.h"
#include "gui/right_button.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "jumping_clock.h"
#include "moment_hold.h"
#include "platform/clock.h"
#include "run_fixture.h"
#include "search/search_control.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"

namespace run_answers {
namespace {

using platform::PromptAnswer;
using namespace run_mark;
using namespace window_commands;

// The show runs on a mate in two: 1. Qd1-d6, Black's defence, the mate; three steps.
const std::string kShowProblem = MateEntry(1, kOneKey, 2);
// How long a paused run is watched for not going on.
constexpr int kPausedWatchMs = 200;
// Points on the START/STOP button: its middle (a right click there pauses) and its right part (a
// left click there resumes a paused run; its left edge stops).
constexpr QPoint kButtonMiddle(25, 480);
constexpr QPoint kButtonResume(40, 480);

// What a run leaves: its problem's line, the status line, the GUI log and the boxes, without the
// times they took.
struct Outcome {
    std::string line;
    std::string status;
    std::vector<std::string> log;
    std::vector<std::string> boxes;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << "line \"" << outcome.line << "\", status \"" << outcome.status << "\", log {";
    for (const std::string& line : outcome.log)
        *out << "\"" << line << "\" ";
    *out << "}, boxes {";
    for (const std::string& box : outcome.boxes)
        *out << "\"" << box << "\" ";
    *out << "}";
}

std::string WithoutTimes(const std::string& text)
{
    static const std::regex seconds(R"(\(\d+(\.\d+)? sec\.\))");
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d, \d+: )");
    return std::regex_replace(std::regex_replace(text, seconds, "(sec.)"), stamp, "");
}

// The moves from the problem's start board to its current board.
std::string LineText(const TChessProblem& problem)
{
    std::vector<const TChessboard*> nodes;
    for (const TChessboard* node = problem.m_pCurrentBoard; node && node != problem.m_pStartBoard; node = node->parent)
        nodes.push_back(node);
    std::string text;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const TChessboard& before = *(*it)->parent;
        const TMove& move = (*it)->lastMove;
        text += (text.empty() ? "" : " ") + FormatMove(move, before.squares[move.from], before.squares[move.to] != 0);
    }
    return text;
}

// The boxes the sequences themselves bring up.
bool AskedBySequence(const ScriptedPrompt::Box& box)
{
    return StartsWith(box.text, kNavigationText) || StartsWith(box.text, kStopAllText) ||
        StartsWith(box.text, kLastProblemText) || StartsWith(box.text, kSaveText) || StartsWith(box.text, kQuitText) ||
        box.text == "Search for solution of the current problem is pending";
}

// What each kind of run leaves on its problem without any command between (the solve's GUI log
// line follows the window's opening line; the analyses and the engine write none).
struct ExpectedRow {
    Run run;
    bool longSearch;
    Outcome outcome;
};
const std::string kOpenedLine = "Program opened (/opt/brennack/brennack)";
const std::string kMateInTwoSolved =
    "1K2k2r/8/8/8/N1Q5/8/8/3Q4 #2: Engine has completed: Qd1-d6 (sec.); threat: Qc4-e6 (#1)";
const ExpectedRow kExpectedRows[] = {
    {Run::MainSolve, true,
        {"Qc2-f5", "Qc2-f5 (sec.); threat: Nc5-b7, Nc5-d7, Nc5-e4, Kb8-c8 (#4)",
            {kOpenedLine,
                "1K6/8/3k4/1PN5/2pp4/8/2Q5/8 #5: Engine has completed: Qc2-f5 (sec.); threat: Nc5-b7, Nc5-d7, "
                "Nc5-e4, Kb8-c8 (#4)"},
            {}}},
    {Run::MainSolve, false, {"Qd1-d6", "Qd1-d6 (sec.); threat: Qc4-e6 (#1)", {kOpenedLine, kMateInTwoSolved}, {}}},
    {Run::WhiteAnalysis, true, {"Qc2-f5 c4-c3 Nc5-e4", "Nc5-e4 (sec.)", {kOpenedLine}, {}}},
    {Run::WhiteAnalysis, false, {"Qd1-d6 Rh8-h7 Qc4-g8", "Qc4-g8x (sec.)", {kOpenedLine}, {}}},
    {Run::BlackDefence, true,
        {"Qc2-f5 c4-c3", "Not found any defence against mate. The best looks: c4-c3", {kOpenedLine}, {}}},
    {Run::BlackDefence, false,
        {"Qd1-d6 Rh8-h7",
            "Not found any defence against mate. The best looks: Rh8-h7\nEquivalent moves: Rh8-h6, Rh8-f8",
            {kOpenedLine}, {}}},
    {Run::EngineMove, false, {"d2-d4", "d2-d4", {kOpenedLine}, {}}},
    // The show's line to the mate; its first step's solve is logged.
    {Run::Show, false, {"Qd1-d6 Rh8-h7 Qc4-g8", "Qc4-g8x (sec.)", {kOpenedLine, kMateInTwoSolved}, {}}},
};
const Outcome& ExpectedOutcome(run_mark::Run run, bool longSearch)
{
    for (const ExpectedRow& row : kExpectedRows)
        if (row.run == run && row.longSearch == longSearch)
            return row.outcome;
    throw std::logic_error("no expected outcome");
}

class RunAnswersFixture : public RunMarkFixture {
protected:
    void SetUp() override
    {
        RunMarkFixture::SetUp();
        ResetBusyIndicator();
    }
    // The window afresh, for the next run.
    void Restart()
    {
        EndEverything();
        RunMarkFixture::TearDown();
        SetUp();
    }

    TChessProblem* SetUpShow(const std::string& entries = kShowProblem + MateEntry(2, kOneKey, 2, ""))
    {
        StartWith(entries);
        return CurrentProblemPtr();
    }
    // `run`'s problem with its position shown: with `longSearch` one whose search lasts long
    // enough to be caught in it (the mate in five of the run tests' fixture), else the short mate
    // in two: its start, 1. Qd1-d6 for Black's defence, 1... Rh8-h7 after it for White's analysis.
    TChessProblem* SetUpRunKind(run_mark::Run run, bool longSearch)
    {
        if (longSearch || run == Run::EngineMove)
            return SetUpRunOf(run);
        TChessProblem* problem = SetUpShow();
        TChessboard& start = *problem->m_pStartBoard;
        if (run == Run::WhiteAnalysis)
            ShowBoardNode(&Play(Play(start, "d1", "d6"), "h8", "h7"), false);
        else if (run == Run::BlackDefence)
            ShowBoardNode(&Play(start, "d1", "d6"), false);
        return problem;
    }

    static bool Ended() { return NoWork() && MainVariantShowState.load() == 0; }
    // A press and release of `button` at `point` on the view.
    void ClickTheButton(Qt::MouseButton button, QPoint point) const
    {
        QTest::mousePress(window->View(), button, Qt::NoModifier, point);
        QTest::mouseRelease(window->View(), button, Qt::NoModifier, point);
        RunEvents(20);
    }
    // A pause is in force: the show's or the whole run's.
    static bool Paused(const TChessProblem& problem)
    {
        const TSearchControlState control = problem.m_ctl.Snapshot();
        return MainVariantShowState.load() == 2 || (control.state == CS_PAUSE && control.thread == kAllThreads);
    }

    Outcome OutcomeNow(const TChessProblem& problem) const
    {
        Outcome outcome{LineText(problem), WithoutTimes(StatusText()), {}, {}};
        std::istringstream log(GuiLog());
        for (std::string line; std::getline(log, line);)
            outcome.log.push_back(WithoutTimes(line));
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (!AskedBySequence(box))
                outcome.boxes.push_back(box.caption + ": " + box.text);
        return outcome;
    }

    // The window shows nothing running: no run, pause or show, no timer, no busy icon, no Stop,
    // Pause or Resume in the menus, and the START button as painted last.
    void ExpectNothingShownRunning(const TChessProblem& problem)
    {
        EXPECT_FALSE(IsAnyProblemRunning());
        EXPECT_EQ(MainVariantShowState.load(), 0);
        EXPECT_NE(problem.m_ctl.Snapshot().state, CS_PAUSE);
        EXPECT_FALSE(ProblemTimerRunning(problem.m_nNumber));
        EXPECT_EQ(BusyCount.load(), 0);
        EXPECT_EQ(PausedCount.load(), 0);
        const TBusyIcons icons = ShownBusyIcons();
        EXPECT_FALSE(icons.animating);
        EXPECT_EQ(icons.large, kIconNormalLarge);
        for (const uint16_t id : {kStop, kPause, kResume})
            for (const QAction* action : FindMenuActions(ProgramMenus().mainMenu.data(), id))
                EXPECT_FALSE(action->isEnabled()) << "menu item " << id;
        ASSERT_NE(MainBoardView(), nullptr);
        const int button = MainBoardView()->ShownStartStopBitmap();
        EXPECT_NE(button, kBitmapStop);
        EXPECT_NE(button, kBitmapResume);
    }

    // The answers of the sequences: Cancel to the navigation's question, No to stopping every
    // thread and to the last problem's question.
    void AnswerAsTheSequencesDo()
    {
        prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
            if (StartsWith(box.text, kNavigationText))
                return PromptAnswer::Cancel;
            if (StartsWith(box.text, kStopAllText) || StartsWith(box.text, kLastProblemText))
                return PromptAnswer::No;
            return std::nullopt;
        });
    }
};

// ---------------------------------------------------------------------------------------------
enum class Moment : uint8_t { SetUp, Search, BetweenSteps, ReplyStep, Animation, ShowStep, BetweenShowSteps };
// ButtonPauseResume pauses with a right click on the START/STOP button and resumes with a left
// click on its right part, as the user does.
enum class Sequence : uint8_t {
    PauseResume,
    ButtonPauseResume,
    PauseF5Resume,
    PauseRightCancelResume,
    RightCancel,
    OpenNo
};

struct AnswerCell {
    Run run;
    Moment moment;
    Sequence sequence;
    std::string name;
};
void PrintTo(const AnswerCell& cell, std::ostream* out) { *out << cell.name; }

const char* MomentName(Moment moment)
{
    switch (moment) {
    case Moment::SetUp: return "SetUp";
    case Moment::Search: return "Search";
    case Moment::BetweenSteps: return "BetweenSteps";
    case Moment::ReplyStep: return "ReplyStep";
    case Moment::Animation: return "Animation";
    case Moment::ShowStep: return "ShowStep";
    case Moment::BetweenShowSteps: return "BetweenShowSteps";
    }
    return "";
}
const char* SequenceName(Sequence sequence)
{
    switch (sequence) {
    case Sequence::PauseResume: return "PauseResume";
    case Sequence::ButtonPauseResume: return "ButtonPauseResume";
    case Sequence::PauseF5Resume: return "PauseF5Resume";
    case Sequence::PauseRightCancelResume: return "PauseRightCancelResume";
    case Sequence::RightCancel: return "RightCancel";
    case Sequence::OpenNo: return "OpenNo";
    }
    return "";
}
bool Pauses(Sequence sequence) { return sequence != Sequence::RightCancel && sequence != Sequence::OpenNo; }

bool Applies(Run run, Moment moment, Sequence sequence)
{
    // F5 during a run's key animation asks for the next run after it, paused or not: only a
    // paused show takes it as Resume.
    if (sequence == Sequence::PauseF5Resume && moment == Moment::Animation && run != Run::Show)
        return false;
    // A right click while a move is animated does nothing (ButtonClickDuringAnAnimation).
    if (sequence == Sequence::ButtonPauseResume && moment == Moment::Animation)
        return false;
    switch (moment) {
    case Moment::SetUp:
    case Moment::Animation: return true;
    // The show's own searches are its steps' (a main solve's, a defence's, an analysis's): its
    // mate in two is too short to be caught searching; its later step is held at its set-up.
    case Moment::Search: return run != Run::EngineMove && run != Run::Show;
    case Moment::BetweenSteps:
    case Moment::ReplyStep: return run == Run::BlackDefence;
    case Moment::ShowStep:
    case Moment::BetweenShowSteps: return run == Run::Show;
    }
    return false;
}

std::vector<AnswerCell> AnswerCells()
{
    std::vector<AnswerCell> cells;
    for (const Run run : {Run::MainSolve, Run::WhiteAnalysis, Run::BlackDefence, Run::EngineMove, Run::Show})
        for (const Moment moment : {Moment::SetUp, Moment::Search, Moment::BetweenSteps, Moment::ReplyStep,
                 Moment::Animation, Moment::ShowStep, Moment::BetweenShowSteps})
            for (const Sequence sequence : {Sequence::PauseResume, Sequence::ButtonPauseResume, Sequence::PauseF5Resume,
                     Sequence::PauseRightCancelResume, Sequence::RightCancel, Sequence::OpenNo})
                if (Applies(run, moment, sequence))
                    cells.push_back({run, moment, sequence,
                        std::string(RunName(run)) + "_" + MomentName(moment) + "_" + SequenceName(sequence)});
    return cells;
}

// The moment a cell's run is held at, and how many reaches of it come first.
std::pair<TRunMoment, int> HoldOf(Moment moment)
{
    switch (moment) {
    case Moment::SetUp: return {TRunMoment::SetUp, 0};
    case Moment::BetweenSteps: return {TRunMoment::BetweenSteps, 0};
    case Moment::ReplyStep: return {TRunMoment::ReplyStep, 0};
    case Moment::Animation: return {TRunMoment::Animation, 0};
    case Moment::ShowStep: return {TRunMoment::SetUp, 1};
    case Moment::BetweenShowSteps: return {TRunMoment::End, 0};
    case Moment::Search: break;
    }
    // Not held: the report is watched for, to tell a search that ended before its commands.
    return {TRunMoment::Report, 0};
}

class RunAnswersTableTest : public RunAnswersFixture, public testing::WithParamInterface<AnswerCell> {
protected:
    void EndAsWithoutTheSequence(const AnswerCell& cell, const Outcome& expected);
    // The search to be caught had ended before its commands came.
    bool searchEndedFirst = false;
};

// A search caught by its commands may be a short one that ended before they came: the cell then
// starts again on a fresh window, a bounded number of times.
TEST_P(RunAnswersTableTest, EndsAsWithoutTheSequence)
{
    const AnswerCell& cell = GetParam();
    const Outcome& expected = ExpectedOutcome(cell.run, cell.moment == Moment::Search);
    constexpr int kAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        searchEndedFirst = false;
        EndAsWithoutTheSequence(cell, expected);
        if (HasFatalFailure() || !searchEndedFirst)
            return;
        ASSERT_LT(attempt, kAttempts) << "every search ended before its commands came";
        Restart();
    }
}

void RunAnswersTableTest::EndAsWithoutTheSequence(const AnswerCell& cell, const Outcome& expected)
{
    TChessProblem& problem = *SetUpRunKind(cell.run, cell.moment == Moment::Search);
    AnswerAsTheSequencesDo();
    const bool held = cell.moment != Moment::Search;
    const auto [moment, skip] = HoldOf(cell.moment);
    MomentHold hold(moment, skip);
    if (!held)
        hold.Release();
    AskForRun(cell.run);
    // The search had ended before its commands came: the run ends before the window goes.
    const auto searchEnded = [&] {
        if (held || !hold.Passed(TRunMoment::Report))
            return false;
        if (Paused(problem))
            ExecuteCommand(kResume);
        EXPECT_TRUE(WaitFor(Ended, 180000));
        searchEndedFirst = true;
        return true;
    };
    if (held) {
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
    } else {
        // Its count rises while it searches; a quicker-mate probe takes its share back.
        ASSERT_TRUE(
            WaitFor([&] { return problem.m_ullPositionCount.load() > 0 || hold.Passed(TRunMoment::Report); }, 120000));
        if (searchEnded())
            return;
    }
    ASSERT_TRUE(IsProblemRunning(1, false));
    const std::string statusBefore = StatusText();

    if (cell.sequence == Sequence::ButtonPauseResume)
        ClickTheButton(Qt::RightButton, kButtonMiddle);
    else if (Pauses(cell.sequence))
        ExecuteCommand(kPause);
    if (searchEnded())
        return;
    switch (cell.sequence) {
    case Sequence::PauseF5Resume: ExecuteCommand(kSolve); break;
    case Sequence::PauseRightCancelResume:
    case Sequence::RightCancel: ExecuteCommand(kNext); break;
    case Sequence::OpenNo: ExecuteCommand(kOpen); break;
    case Sequence::PauseResume:
    case Sequence::ButtonPauseResume: break;
    }
    // The user stays, and the question left the status line as it was.
    ASSERT_EQ(CurrentProblemPtr(), &problem);
    if (held) {
        EXPECT_EQ(StatusText(), statusBefore);
    }
    hold.Release();
    if (Pauses(cell.sequence)) {
        // A paused run waits where it is; F5 resumes a paused show.
        RunEvents(kPausedWatchMs);
        const bool resumedByF5 = cell.sequence == Sequence::PauseF5Resume && cell.run == Run::Show;
        EXPECT_EQ(Paused(problem), !resumedByF5);
        if (!resumedByF5) {
            EXPECT_TRUE(IsProblemRunning(1, false));
        }
        if (cell.sequence == Sequence::ButtonPauseResume)
            ClickTheButton(Qt::LeftButton, kButtonResume);
        else
            ExecuteCommand(kResume);
    }
    ASSERT_TRUE(WaitFor(Ended, 180000));
    RunEvents(100);
    EXPECT_EQ(OutcomeNow(problem), expected);
    ExpectNothingShownRunning(problem);
}

std::string CellName(const testing::TestParamInfo<AnswerCell>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Runs, RunAnswersTableTest, testing::ValuesIn(AnswerCells()), CellName);

// ---------------------------------------------------------------------------------------------
// A right click on the START/STOP button while a run's move is animated does nothing, at its
// middle as at its stopping edge: the run ends as it would have without it.
struct AnimationClick {
    Run run;
    QPoint point;
    std::string name;
};
void PrintTo(const AnimationClick& row, std::ostream* out) { *out << row.name; }

std::vector<AnimationClick> AnimationClicks()
{
    std::vector<AnimationClick> rows;
    for (const Run run : {Run::MainSolve, Run::WhiteAnalysis, Run::BlackDefence, Run::EngineMove, Run::Show})
        for (const auto& [point, where] : {std::pair{kButtonMiddle, "Middle"}, std::pair{QPoint(8, 480), "StopEdge"}})
            rows.push_back({run, point, std::string(RunName(run)) + "_" + where});
    return rows;
}

class ButtonClickDuringAnAnimation : public RunAnswersFixture, public testing::WithParamInterface<AnimationClick> {};

TEST_P(ButtonClickDuringAnAnimation, ChangesNothing)
{
    const AnimationClick& row = GetParam();
    TChessProblem& problem = *SetUpRunKind(row.run, false);
    AnswerAsTheSequencesDo();
    {
        MomentHold hold(TRunMoment::Animation);
        AskForRun(row.run);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        ASSERT_TRUE(MoveAnimationActive.load());
        // Let go from the event loop: a click taken as a stop waits there for the run to end.
        QTimer letGo;
        letGo.setSingleShot(true);
        QObject::connect(&letGo, &QTimer::timeout, [&hold] { hold.Release(); });
        letGo.start(100);
        ClickTheButton(Qt::RightButton, row.point);
        EXPECT_FALSE(Paused(problem));
        ASSERT_TRUE(WaitFor(Ended, 180000));
    }
    RunEvents(100);
    EXPECT_EQ(OutcomeNow(problem), ExpectedOutcome(row.run, false));
    ExpectNothingShownRunning(problem);
}

INSTANTIATE_TEST_SUITE_P(Runs, ButtonClickDuringAnAnimation, testing::ValuesIn(AnimationClicks()),
    [](const testing::TestParamInfo<AnimationClick>& row) { return row.param.name; });

// ---------------------------------------------------------------------------------------------
// The other ways a leaving is cancelled leave the show as it was: it goes on to the end of its
// line as it would have, and nothing shows as running after it.
enum class Cancel : uint8_t { NavigationNoSaveCancel, LastProblemNo, OpenDialogCancel, QuitNo };
struct CancelCase {
    const char* name;
    Cancel cancel;
};
const CancelCase kCancelCases[] = {
    // Right while a step runs: No to stopping it, Cancel to saving the changed problem.
    {"NavigationNoSaveCancel", Cancel::NavigationNoSaveCancel},
    // Right on the last problem while a step runs: No to stopping it, No to a new problem.
    {"LastProblemNo", Cancel::LastProblemNo},
    // Ctrl+O on the show paused between its steps, no step running: the Open dialog cancelled.
    {"OpenDialogCancel", Cancel::OpenDialogCancel},
    // Closing the window while a step runs: No to quitting.
    {"QuitNo", Cancel::QuitNo},
};
void PrintTo(const CancelCase& row, std::ostream* out) { *out << row.name; }

class LeavingCancelTest : public RunAnswersFixture, public testing::WithParamInterface<CancelCase> {};

TEST_P(LeavingCancelTest, LeavesTheShowAsItWas)
{
    const Cancel cancel = GetParam().cancel;
    TChessProblem& problem = *(cancel == Cancel::LastProblemNo ? SetUpShow(kShowProblem) : SetUpShow());
    ScriptedChooser chooser({});  // the Open dialog is cancelled
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kNavigationText) || StartsWith(box.text, kLastProblemText) ||
            StartsWith(box.text, kQuitText))
            return PromptAnswer::No;
        if (StartsWith(box.text, kSaveText))
            return PromptAnswer::Cancel;
        return std::nullopt;
    });
    if (cancel == Cancel::OpenDialogCancel) {
        MainVariantShowState.store(2);
        ExecuteCommand(kOpen);
        ASSERT_EQ(CurrentProblemPtr(), &problem);
        EXPECT_EQ(MainVariantShowState.load(), 2);
        ExecuteCommand(kResume);
    } else {
        MomentHold hold(TRunMoment::SetUp);
        AskForRun(Run::Show);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        if (cancel == Cancel::NavigationNoSaveCancel) {
            std::lock_guard guard(DisplayLock);
            problem.m_wsDescription += " edited";
        }
        if (cancel == Cancel::QuitNo)
            window->close();
        else
            ExecuteCommand(kNext);
        ASSERT_EQ(CurrentProblemPtr(), &problem);
        EXPECT_EQ(MainVariantShowState.load(), 1);
        if (cancel == Cancel::NavigationNoSaveCancel) {
            std::lock_guard guard(DisplayLock);
            problem.m_wsDescription = "problem 1";
        }
        hold.Release();
        ASSERT_TRUE(WaitFor(Ended, 180000));
    }
    ASSERT_TRUE(WaitFor(Ended, 180000));
    RunEvents(100);
    EXPECT_EQ(OutcomeNow(problem), ExpectedOutcome(Run::Show, false));
    ExpectNothingShownRunning(problem);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingCancelTest, testing::ValuesIn(kCancelCases),
    [](const testing::TestParamInfo<CancelCase>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// A run that ends after the window painted it running is painted ended: the START button and the
// menus follow the run's mark, whatever was painted last while it ran.
TEST_F(RunAnswersFixture, TheButtonShowsTheRunEnded)
{
    TChessProblem& problem = *SetUpRunOf(Run::MainSolve, MateEntry(1, kOneKey, 2));
    {
        MomentHold hold(TRunMoment::End);
        AskForRun(Run::MainSolve);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        MainView->repaint();
        ASSERT_EQ(MainBoardView()->ShownStartStopBitmap(), kBitmapStop);
        hold.Release();
        ASSERT_TRUE(WaitFor(NoWork, 180000));
    }
    RunEvents(100);
    ExpectNothingShownRunning(problem);
}

// The search settings the progress menu, the menus and the painting read while solves start and
// stop: under ThreadSanitizer no report. Black's defence, let go from its set-up, sets its
// settings up while the window reads them, with no event or lock between; then the window reads,
// refreshes its menus and paints while the defence searches and while main solves start.
TEST_F(RunAnswersFixture, TheProgressMenuAndThePaintReadWhileSolvesStart)
{
    TChessProblem& problem = *SetUpRunKind(Run::BlackDefence, false);
    QMenu menu;
    const auto readAndPaint = [&menu] {
        ApplyProgressMenuState(menu);
        RefreshMenuState();
        MainView->repaint();
    };
    {
        MomentHold hold(TRunMoment::SetUp);
        AskForRun(Run::BlackDefence);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        hold.Release();
        // Until the defence counts its first position, bounded.
        QElapsedTimer reads;
        reads.start();
        while (problem.m_ullPositionCount.load(std::memory_order_relaxed) == 0 && reads.elapsed() < 10000)
            ApplyProgressMenuState(menu);
        ASSERT_TRUE(WaitFor(
            [&] {
                readAndPaint();
                return NoWork();
            },
            180000));
    }
    ShowBoardNode(problem.m_pStartBoard, false);
    constexpr int kStarts = 5;
    for (int start = 0; start < kStarts; ++start) {
        MomentHold hold(TRunMoment::Report);
        hold.Release();
        AskForRun(Run::MainSolve);
        ASSERT_TRUE(WaitFor(
            [&] {
                readAndPaint();
                return problem.m_ullPositionCount.load() > 0 || hold.Passed(TRunMoment::Report);
            },
            120000));
        ExecuteCommand(kStop);
        ASSERT_TRUE(WaitFor(NoWork, 180000));
        // The next start is on the start board again.
        ShowBoardNode(problem.m_pStartBoard, false);
    }
}

// ---------------------------------------------------------------------------------------------
// A pause costs a run nothing. The table: the kinds of run (a solve for the key and for all
// solutions, White's analysis, Black's defence with its reply step, the show's steps, a run of the
// quick and of the full regression test) × the moments they are paused at × the ways the pause
// ends (Resume, a Stop, a leaving's Yes). Each pause lasts a second, and to the program a minute
// more: the test's clock jumps while the run is paused. Every time the run reports (the status
// line, the GUI log, the regression log) is its time without the pause; after a Resume the run
// ends as without the pause, and a pause longer than the quick test's limit is not cut.
enum class PauseRun : uint8_t { MainSolve, AllSolutions, WhiteAnalysis, BlackDefence, Show, QuickTest, FullTest };
enum class PauseEnd : uint8_t { Resume, Stop, LeavingYes };

struct PauseCell {
    PauseRun run;
    Moment moment;
    PauseEnd end;
    std::string name;
};
void PrintTo(const PauseCell& cell, std::ostream* out) { *out << cell.name; }

const char* PauseRunName(PauseRun run)
{
    switch (run) {
    case PauseRun::MainSolve: return "MainSolve";
    case PauseRun::AllSolutions: return "AllSolutions";
    case PauseRun::WhiteAnalysis: return "WhiteAnalysis";
    case PauseRun::BlackDefence: return "BlackDefence";
    case PauseRun::Show: return "Show";
    case PauseRun::QuickTest: return "QuickTest";
    case PauseRun::FullTest: return "FullTest";
    }
    return "";
}
const char* PauseEndName(PauseEnd end)
{
    switch (end) {
    case PauseEnd::Resume: return "Resume";
    case PauseEnd::Stop: return "Stop";
    case PauseEnd::LeavingYes: return "LeavingYes";
    }
    return "";
}
bool IsTestRun(PauseRun run) { return run == PauseRun::QuickTest || run == PauseRun::FullTest; }
// The window's run a solve for all solutions is set up as: the main solve's.
Run WindowRunOf(PauseRun run)
{
    switch (run) {
    case PauseRun::WhiteAnalysis: return Run::WhiteAnalysis;
    case PauseRun::BlackDefence: return Run::BlackDefence;
    case PauseRun::Show: return Run::Show;
    default: return Run::MainSolve;
    }
}
// What the solve for all solutions leaves, as the solve for the key does (kExpectedRows), on the
// mate in five and on the mate in two.
const Outcome& ExpectedAllSolutionsOutcome(bool longSearch)
{
    static const Outcome kLong{"Qc2-f5", "Qc2-f5 (sec.); threat: Nc5-b7, Nc5-d7, Nc5-e4, Kb8-c8 (#4)",
        {kOpenedLine,
            "1K6/8/3k4/1PN5/2pp4/8/2Q5/8 #5 (AllSolutions) : Engine has completed: Qc2-f5 (sec.); threat: Nc5-b7, "
            "Nc5-d7, Nc5-e4, Kb8-c8 (#4)"},
        {}};
    static const Outcome kShort{"Qd1-d6", "Qd1-d6 (sec.); threat: Qc4-e6 (#1)",
        {kOpenedLine,
            "1K2k2r/8/8/8/N1Q5/8/8/3Q4 #2 (AllSolutions) : Engine has completed: Qd1-d6 (sec.); threat: Qc4-e6 (#1)"},
        {}};
    return longSearch ? kLong : kShort;
}

bool PauseApplies(PauseRun run, Moment moment, PauseEnd end)
{
    // A Stop and a leaving's Yes end a pause of a search; the defence reports no time.
    if (end != PauseEnd::Resume)
        return moment == Moment::Search && run != PauseRun::BlackDefence && run != PauseRun::Show &&
            (end == PauseEnd::Stop || run == PauseRun::MainSolve || IsTestRun(run));
    switch (moment) {
    case Moment::SetUp: return !IsTestRun(run);
    case Moment::Search: return run != PauseRun::Show;
    case Moment::BetweenSteps:
    case Moment::ReplyStep: return run == PauseRun::BlackDefence;
    case Moment::ShowStep:
    case Moment::BetweenShowSteps: return run == PauseRun::Show;
    case Moment::Animation: return false;
    }
    return false;
}

std::vector<PauseCell> PauseCells()
{
    std::vector<PauseCell> cells;
    for (const PauseRun run : {PauseRun::MainSolve, PauseRun::AllSolutions, PauseRun::WhiteAnalysis,
             PauseRun::BlackDefence, PauseRun::Show, PauseRun::QuickTest, PauseRun::FullTest})
        for (const Moment moment : {Moment::SetUp, Moment::Search, Moment::BetweenSteps, Moment::ReplyStep,
                 Moment::ShowStep, Moment::BetweenShowSteps})
            for (const PauseEnd end : {PauseEnd::Resume, PauseEnd::Stop, PauseEnd::LeavingYes})
                if (PauseApplies(run, moment, end))
                    cells.push_back({run, moment, end,
                        std::string(PauseRunName(run)) + "_" + MomentName(moment) + "_" + PauseEndName(end)});
    return cells;
}

// How long the test waits while the run is paused, and how far the clock jumps meanwhile; the
// quick test's limit when the pause is to outlast it; the margin a reported time may exceed the
// run's time by (its rounding, the moments the commands take).
constexpr int kPauseMs = 1000;
constexpr uint64_t kPauseJumpMs = 60000;
constexpr int32_t kShortLimitSeconds = 1;
constexpr int kOutlastLimitMs = 2000;
constexpr double kTimeMarginMs = 300;

// Every time a text reports: "(1.50 sec.)" and "(232 msec)", in milliseconds.
std::vector<double> ReportedTimes(const std::string& text)
{
    static const std::regex seconds(R"(\((\d+(\.\d+)?) sec\.\))");
    static const std::regex msec(R"(\((\d+) msec\))");
    std::vector<double> times;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), seconds); it != std::sregex_iterator(); ++it)
        times.push_back(std::stod((*it)[1]) * 1000);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), msec); it != std::sregex_iterator(); ++it)
        times.push_back(std::stod((*it)[1]));
    return times;
}

// The regression log's lines of problem 1, after their "[threads] " part, without their times.
std::vector<std::string> TestLinesOfProblemOne(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t head = line.find("] ");
        const std::string rest = head == std::string::npos ? line : line.substr(head + 2);
        if (StartsWith(rest, "Prob.#1 ") || StartsWith(rest, "Test #1 "))
            lines.push_back(std::regex_replace(rest, std::regex(R"(\(\d+ msec\))"), "(msec)"));
    }
    return lines;
}

class PauseCostTest : public RunAnswersFixture, public testing::WithParamInterface<PauseCell> {
protected:
    void SetUp() override
    {
        RunAnswersFixture::SetUp();
        m_quickSeconds = QuickTestSolveSeconds.load();
    }
    void TearDown() override
    {
        RunAnswersFixture::TearDown();
        QuickTestSolveSeconds.store(m_quickSeconds);
    }
    static bool EndedWithTheTest() { return Ended() && !RegressionTestRunning.load(); }

    // The cell's run on a fresh window; false when its search ended before the pause came.
    bool PauseTheRun(const PauseCell& cell);

    JumpingClock m_clock;
    platform::ScopedClock m_scopedClock{m_clock};
    int32_t m_quickSeconds = 0;
};

bool PauseCostTest::PauseTheRun(const PauseCell& cell)
{
    const bool test = IsTestRun(cell.run);
    const bool search = cell.moment == Moment::Search;
    // The run's problem: a leaving's Yes on the main solve stays, on the last problem.
    TChessProblem* shown = nullptr;
    if (test)
        shown = SetUpShow(MateEntry(1, kMateInFive, 5) + MateEntry(2, kOneKey, 2, ""));
    else if (cell.end == PauseEnd::LeavingYes)
        shown = SetUpShow(MateEntry(1, kMateInFive, 5));
    else
        shown = SetUpRunKind(WindowRunOf(cell.run), search);
    TChessProblem& problem = *shown;
    // Yes to stopping the run, No to a new problem after the last one, no mirrored runs.
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kNavigationText))
            return PromptAnswer::Yes;
        if (StartsWith(box.text, kLastProblemText) || StartsWith(box.text, "Regression tests are usually"))
            return PromptAnswer::No;
        return std::nullopt;
    });
    const bool outlastLimit = cell.run == PauseRun::QuickTest && cell.end != PauseEnd::Resume;
    if (outlastLimit)
        QuickTestSolveSeconds.store(kShortLimitSeconds);
    const auto [moment, skip] = HoldOf(cell.moment);
    MomentHold hold(moment, skip);
    if (search)
        hold.Release();
    const uint64_t askedNs = platform::SteadyNanoseconds();
    switch (cell.run) {
    case PauseRun::AllSolutions: ExecuteCommand(kSolveAll); break;
    case PauseRun::Show: ExecuteCommand(kSolveAndShow); break;
    case PauseRun::QuickTest: ExecuteCommand(kQuickTest); break;
    case PauseRun::FullTest: ExecuteCommand(kFullTest); break;
    default: ExecuteCommand(kSolve); break;
    }
    if (!search) {
        EXPECT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
    } else {
        EXPECT_TRUE(
            WaitFor([&] { return problem.m_ullPositionCount.load() > 0 || hold.Passed(TRunMoment::Report); }, 120000));
    }
    if (HasFailure())
        return true;
    // A search that ended before its pause: the cell starts again.
    const auto endedFirst = [&] {
        if (!search || !hold.Passed(TRunMoment::Report))
            return false;
        if (Paused(problem))
            ExecuteCommand(kResume);
        EXPECT_TRUE(WaitFor(EndedWithTheTest, 180000));
        return true;
    };
    if (endedFirst())
        return false;
    ExecuteCommand(kPause);
    if (endedFirst())
        return false;
    EXPECT_TRUE(Paused(problem));
    const uint64_t pausedNs = platform::SteadyNanoseconds();
    m_clock.Jump(kPauseJumpMs);
    hold.Release();
    RunEvents(outlastLimit ? kOutlastLimitMs : kPauseMs);
    // Paused all along: not ended, not cut.
    EXPECT_TRUE(IsProblemRunning(1, false));
    EXPECT_TRUE(Paused(problem));
    EXPECT_TRUE(TestLinesOfProblemOne(RegressionLog()).empty()) << RegressionLog();
    const uint64_t resumedNs = platform::SteadyNanoseconds();
    switch (cell.end) {
    case PauseEnd::Resume: ExecuteCommand(kResume); break;
    case PauseEnd::Stop: ExecuteCommand(kStop); break;
    case PauseEnd::LeavingYes: ExecuteCommand(kNext); break;
    }
    EXPECT_TRUE(WaitFor(EndedWithTheTest, 180000));
    JoinRegressionThread();
    RunEvents(100);
    // The run's time is at most the time it ran: the test's whole wait less the pause.
    const double ranMs = static_cast<double>(platform::SteadyNanoseconds() - askedNs - (resumedNs - pausedNs)) / 1e6;
    const std::string status = StatusText();
    const std::string log = RegressionLog();
    for (const std::string& text : {status, GuiLog(), log})
        for (const double ms : ReportedTimes(text))
            EXPECT_LE(ms, ranMs + kTimeMarginMs) << text;

    // The run ends as without the pause.
    const std::vector<std::string> lines = TestLinesOfProblemOne(log);
    if (test) {
        const std::vector<std::string> expected{
            cell.end == PauseEnd::Resume ? "Prob.#1 M0 Qc2-f5 (msec)." : "Prob.#1 M0 stopped (msec)."};
        EXPECT_EQ(lines, expected) << log;
    } else if (cell.end == PauseEnd::Resume) {
        const Outcome& expected = cell.run == PauseRun::AllSolutions ? ExpectedAllSolutionsOutcome(search)
                                                                     : ExpectedOutcome(WindowRunOf(cell.run), search);
        EXPECT_EQ(OutcomeNow(problem), expected);
    } else {
        // Stopped, and the user stayed: the status says so, with the run's time.
        EXPECT_EQ(CurrentProblemPtr(), &problem);
        EXPECT_TRUE(StartsWith(status, kAnalysisStoppedText)) << status;
        EXPECT_FALSE(ReportedTimes(status).empty()) << status;
    }
    if (CurrentProblemPtr() == &problem)
        ExpectNothingShownRunning(problem);
    return true;
}

TEST_P(PauseCostTest, CostsTheRunNothing)
{
    constexpr int kAttempts = 20;
    for (int attempt = 1; !PauseTheRun(GetParam()); ++attempt) {
        ASSERT_LT(attempt, kAttempts) << "every search ended before its pause came";
        Restart();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, PauseCostTest, testing::ValuesIn(PauseCells()),
    [](const testing::TestParamInfo<PauseCell>& row) { return row.param.name; });

// ---------------------------------------------------------------------------------------------
// A show that starts nothing marks nothing: asked by the menu's command, by Alt+F5 or by a middle
// click on the START button on a line without moves left (played there by hand), on a show that
// has played to its mate, and on a game whose last move mates, it leaves the show off, no run, and
// the START button and every menu item as they were.
enum class ShowWay : uint8_t { Command, AltF5, MiddleClick };
enum class NoMovesLeft : uint8_t { HandPlayedLine, FinishedShow, GameLastMove };
struct ShowNothingCell {
    ShowWay way;
    NoMovesLeft where;
    std::string name;
};
void PrintTo(const ShowNothingCell& cell, std::ostream* out) { *out << cell.name; }

std::vector<ShowNothingCell> ShowNothingCells()
{
    std::vector<ShowNothingCell> cells;
    for (const auto& [where, whereName] :
        {std::pair{NoMovesLeft::HandPlayedLine, "HandPlayedLine"}, std::pair{NoMovesLeft::FinishedShow, "FinishedShow"},
            std::pair{NoMovesLeft::GameLastMove, "GameLastMove"}})
        for (const auto& [way, wayName] : {std::pair{ShowWay::Command, "Command"}, std::pair{ShowWay::AltF5, "AltF5"},
                 std::pair{ShowWay::MiddleClick, "MiddleClick"}})
            cells.push_back({way, where, std::string(whereName) + "_" + wayName});
    return cells;
}

// A game whose fourth move mates: White has no move left.
constexpr const char* kMatedGame =
    "1 \n{\n\tDescription: game\n\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n   Moves: f2-f3 e7-e5 g2-g4 "
    "Qd8-h4\n}\n";

class ShowStartsNothingTest : public RunAnswersFixture, public testing::WithParamInterface<ShowNothingCell> {
protected:
    // Every item of the main menu, enabled or not, by id.
    static std::map<uint16_t, bool> MenuItems()
    {
        std::map<uint16_t, bool> items;
        for (const QAction* action : ProgramMenus().mainMenu->findChildren<QAction*>())
            if (const uint16_t id = CommandIdOf(action); id != 0)
                items[id] = items[id] || action->isEnabled();
        return items;
    }
};

TEST_P(ShowStartsNothingTest, MarksNothingRunning)
{
    const ShowNothingCell& cell = GetParam();
    TChessProblem* problem = nullptr;
    switch (cell.where) {
    case NoMovesLeft::HandPlayedLine: {
        problem = SetUpShow();
        TChessboard& start = *problem->m_pStartBoard;
        ShowBoardNode(&Play(Play(Play(start, "d1", "d6"), "h8", "h7"), "c4", "g8"), false);
        break;
    }
    case NoMovesLeft::FinishedShow:
        problem = SetUpShow();
        ExecuteCommand(kSolveAndShow);
        ASSERT_TRUE(WaitFor(Ended, 180000));
        ASSERT_EQ(LineText(*problem), "Qd1-d6 Rh8-h7 Qc4-g8");
        break;
    case NoMovesLeft::GameLastMove:
        problem = SetUpShow(kMatedGame);
        ASSERT_EQ(LineText(*problem), "f2-f3 e7-e5 g2-g4 Qd8-h4");
        break;
    }
    ASSERT_NE(problem, nullptr);
    RunEvents(100);
    MainView->repaint();
    const std::map<uint16_t, bool> menusBefore = MenuItems();
    const int buttonBefore = MainBoardView()->ShownStartStopBitmap();
    const std::string lineBefore = LineText(*problem);
    switch (cell.way) {
    case ShowWay::Command: ExecuteCommand(kSolveAndShow); break;
    case ShowWay::AltF5:
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_F5, Qt::AltModifier);
        break;
    case ShowWay::MiddleClick: ClickTheButton(Qt::MiddleButton, kButtonMiddle); break;
    }
    // The game's engine looks for a move and finds none; nothing else runs.
    ASSERT_TRUE(WaitFor(NoWork, 180000));
    RunEvents(100);
    MainView->repaint();
    EXPECT_EQ(MainVariantShowState.load(), 0);
    EXPECT_FALSE(IsAnyProblemRunning());
    EXPECT_EQ(LineText(*problem), lineBefore);
    EXPECT_EQ(MenuItems(), menusBefore);
    EXPECT_EQ(MainBoardView()->ShownStartStopBitmap(), buttonBefore);
    ExpectNothingShownRunning(*problem);
}

INSTANTIATE_TEST_SUITE_P(Ways, ShowStartsNothingTest, testing::ValuesIn(ShowNothingCells()),
    [](const testing::TestParamInfo<ShowNothingCell>& row) { return row.param.name; });

}  // namespace
}  // namespace run_answers
