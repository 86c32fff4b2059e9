// A run is told as it ended: whether it completed, was stopped (the window's close, Ctrl+O's or the
// append's Yes, a cancelled heuristics dialog), was cut by the solve time limit or failed, every
// report of it says so, wherever its problem is. The table: every kind of run × where its problem
// is (shown; left with No and running; left with No and paused) × how the run ends × before or
// after its first key. Afterwards the GUI log has "Engine has completed" and the completion box
// only for a run that completed, "Engine stopped: <keys>" for one stopped or cut after a key and no
// line for one stopped or cut before it, the error box for a failed one; RegressionTest.log says
// how the test's run ended; the solved-problem records are as they were after a run that did not
// complete; and every report tells the one ending of the run's record. A cell's run is far longer
// than the cell: it is caught in its search, held at a moment, or cut by a clock that jumps past the
// limit; a cell that ends it early finds it still searching just before the end. A run held at its
// report after its key has ended its search: the end that comes then leaves it completed.

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gui/heuristics_dialog.h"
#include "jumping_clock.h"
#include "moment_hold.h"
#include "platform/clock.h"
#include "run_ending_agreement.h"
#include "run_fixture.h"
#include "scripted_chooser.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "solve/first_move_runners.h"
#include "solve/solve_driver.h"
#include "support/scratch_dir.h"
#include "threads/level_launcher.h"

namespace run_ending {
namespace {

using platform::PromptAnswer;
using run_agreement::ExpectOneEnding;
using run_agreement::FolderFiles;
using run_agreement::RunLines;
using run_agreement::RunReports;
using run_agreement::TestLinesOfProblemOne;
using namespace run_mark;
using namespace window_commands;

enum class Where : uint8_t { Shown, Left, LeftPaused };
enum class End : uint8_t { Completes, Close, Open, Append, TimeLimit, DialogCancel, WorkerFailure };
// Before its first key, after it, or before the run's thread has started its work (the end comes in
// the event that asked for the run).
enum class Key : uint8_t { Before, After, NotStarted };

struct EndingCell {
    RunKind kind;
    int threads;  // the problem's THREADS
    Where where;
    End end;
    Key key;
    std::string name;
};
void PrintTo(const EndingCell& cell, std::ostream* out) { *out << cell.name; }

const char* WhereName(Where where)
{
    switch (where) {
    case Where::Shown: return "Shown";
    case Where::Left: return "Left";
    case Where::LeftPaused: return "LeftPaused";
    }
    return "";
}
const char* EndName(End end)
{
    switch (end) {
    case End::Completes: return "Completes";
    case End::Close: return "Close";
    case End::Open: return "Open";
    case End::Append: return "Append";
    case End::TimeLimit: return "TimeLimit";
    case End::DialogCancel: return "DialogCancel";
    case End::WorkerFailure: return "WorkerFailure";
    }
    return "";
}

// The runs that have keys: the driver's and White's analysis.
bool HasKeys(RunKind kind) { return ThroughTheDriver(kind) || kind == RunKind::WhiteAnalysis; }
// The runs that go on after their first key: the searches for every key.
bool GoesOnAfterTheKey(RunKind kind) { return kind == RunKind::AllSolutions || IsTestRun(kind); }
// The stops and the cut: they end a run early, before or after its first key.
bool EndsEarly(End end) { return end == End::Close || end == End::Open || end == End::Append || end == End::TimeLimit; }

bool Applies(RunKind kind, int threads, Where where, End end, Key key)
{
    // A paused run ends only by a stop.
    if (where == Where::LeftPaused && end != End::Close && end != End::Open && end != End::Append)
        return false;
    if (!EndsEarly(end) && key != Key::Before)
        return false;
    // Only the driver's solves start root threads by the thread count; their failed worker is one
    // of two.
    if (threads != 1 && !ThroughTheDriver(kind))
        return false;
    if (end == End::WorkerFailure && ThroughTheDriver(kind) && threads != 2)
        return false;
    // A first-solution run on two threads that has ended its search may not take a pause.
    if (where == Where::LeftPaused && key == Key::After && threads == 2 && !GoesOnAfterTheKey(kind))
        return false;
    // The regression test starts its runs itself: the window has no moment before them.
    if (key == Key::NotStarted)
        return !IsTestRun(kind) && end != End::TimeLimit;
    switch (end) {
    case End::Completes: return true;
    case End::Close:
    case End::Open:
    case End::Append: return key == Key::Before || HasKeys(kind);
    // Only the driver has a time limit; after the key only a search for every key goes on.
    case End::TimeLimit: return ThroughTheDriver(kind) && (key == Key::Before || GoesOnAfterTheKey(kind));
    case End::DialogCancel:
        return kind == RunKind::MainSolve || kind == RunKind::AllSolutions || kind == RunKind::WhiteAnalysis;
    case End::WorkerFailure: return !IsGameRun(kind);
    }
    return false;
}

std::vector<EndingCell> EndingCells()
{
    std::vector<EndingCell> cells;
    for (const RunKind kind :
        {RunKind::MainSolve, RunKind::AllSolutions, RunKind::Show, RunKind::WhiteAnalysis, RunKind::BlackDefence,
            RunKind::EngineMove, RunKind::HandMoveAnswer, RunKind::QuickTest, RunKind::FullTest})
        for (const int threads : {1, 2})
            for (const Where where : {Where::Shown, Where::Left, Where::LeftPaused})
                for (const End end : {End::Completes, End::Close, End::Open, End::Append, End::TimeLimit,
                         End::DialogCancel, End::WorkerFailure})
                    for (const Key key : {Key::Before, Key::After, Key::NotStarted})
                        if (Applies(kind, threads, where, end, key))
                            cells.push_back({kind, threads, where, end, key,
                                std::string(RunKindName(kind)) +
                                    (ThroughTheDriver(kind) ? "_Threads" + std::to_string(threads) : "") + "_" +
                                    WhereName(where) + "_" + EndName(end) +
                                    (!EndsEarly(end)             ? ""
                                            : key == Key::Before ? "_BeforeKey"
                                            : key == Key::After  ? "_AfterKey"
                                                                 : "_NotStarted")});
    return cells;
}

// Where the cell catches its run before it leaves the problem and ends it: not at all, held at its
// set-up, in its search before any key, in its search after its first key, held at its report
// (after the key of a run that ends with it), or at once, held at its set-up before its thread has
// got there (a hand move's answer before its thread starts).
enum class Catch : uint8_t { None, SetUp, Search, SearchAfterKey, Report, NotStarted };
Catch CatchOf(const EndingCell& cell)
{
    if (cell.key == Key::NotStarted)
        return Catch::NotStarted;
    switch (cell.end) {
    case End::Completes:
    case End::DialogCancel: return cell.where == Where::Shown ? Catch::None : Catch::SetUp;
    case End::WorkerFailure: return Catch::SetUp;
    default: break;
    }
    // The engine's move is too short to be caught searching.
    if (cell.key == Key::Before)
        return IsGameRun(cell.kind) ? Catch::SetUp : Catch::Search;
    return GoesOnAfterTheKey(cell.kind) ? Catch::SearchAfterKey : Catch::Report;
}

// How the cell's run ends. A run held at its report has ended its search: the end that comes then
// ends only what still goes, and the run is told as completed.
TRunEnding EndingOf(const EndingCell& cell)
{
    if (CatchOf(cell) == Catch::Report)
        return TRunEnding::Completed;
    switch (cell.end) {
    case End::Completes: return TRunEnding::Completed;
    case End::TimeLimit: return TRunEnding::Cut;
    case End::WorkerFailure: return TRunEnding::Failed;
    default: return TRunEnding::Stopped;
    }
}

// Problem 1 of the cell, and the moves to the position its run starts from.
struct RunProblem {
    std::string entry;
    std::vector<std::pair<const char*, const char*>> moves;
};
RunProblem ProblemOf(const EndingCell& cell)
{
    if (IsGameRun(cell.kind))
        return {GameEntry(1), {}};
    const Catch caught = CatchOf(cell);
    const bool longSearch = caught == Catch::Search || caught == Catch::NotStarted || cell.end == End::DialogCancel;
    const std::string threads = " THREADS " + std::to_string(cell.threads);
    if (cell.kind == RunKind::WhiteAnalysis) {
        // White has no mate in six after 1. Re1-e2 a7-a6.
        if (longSearch)
            return {MateEntry(1, kMateInSeven, 7), {{"e1", "e2"}, {"a7", "a6"}}};
        return {MateEntry(1, kShort, 2), {{"a1", "a6"}, {"b7", "a6"}}};
    }
    if (cell.kind == RunKind::BlackDefence) {
        // After the key Kd4-c5 Black cannot escape, and the search for the longest defence lasts
        // far longer than a cell.
        if (longSearch)
            return {MateEntry(1, kMateInSeven, 7), {{"d4", "c5"}}};
        return {MateEntry(1, kShort, 2), {{"a1", "a6"}}};
    }
    if (longSearch)
        return {MateEntry(1, kMateInSeven, 7, threads.c_str()), {}};
    if (caught == Catch::SearchAfterKey)
        return {MateEntry(1, kEarlyKey, 7, (threads + (IsTestRun(cell.kind) ? " ALLSOLUTIONS" : "")).c_str()), {}};
    return {MateEntry(1, kShort, 2, threads.c_str()), {}};
}

// Problem 1's run lines of the GUI log.
RunLines RunLinesOf(const std::string& log) { return run_agreement::RunLinesOf(log, kSecondPlacement); }
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class RunEndingTest : public RunMarkFixture, public testing::WithParamInterface<EndingCell> {
protected:
    void TearDown() override
    {
        RunMarkFixture::TearDown();
        SolveTimeLimitSeconds.store(0);
        QuickTestSolveSeconds.store(m_quickSeconds);
        SetRootWorkerStartGate(m_previousGate);
        FailingProblem.store(nullptr);
    }
    static bool EndedWithTheTest() { return AllEnded() && !RegressionThreadAlive.load(); }
    bool HasBoxWith(const char* caption, const char* text) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.caption == caption && box.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The cell on a fresh window; false when its run was not where the cell catches it (a search
    // that ended first, a key that came before the stop).
    bool PlayTheCell(const EndingCell& cell);

    JumpingClock m_clock;
    platform::ScopedClock m_scopedClock{m_clock};
    int32_t m_quickSeconds = QuickTestSolveSeconds.load();
    TRootWorkerStartGate m_previousGate = SetRootWorkerStartGate(nullptr);
};

bool RunEndingTest::PlayTheCell(const EndingCell& cell)
{
    const Catch caught = CatchOf(cell);
    const RunProblem run = ProblemOf(cell);
    const std::string records = scratch->File("SolvedProblemsDB");
    std::filesystem::create_directories(records);
    StartWith(run.entry + MateEntry(2, kOneKey, 2, ""));
    TChessProblem& problem = *CurrentProblemPtr();
    TChessboard* shown = problem.m_pStartBoard;
    for (const auto& [from, to] : run.moves)
        shown = &Play(*shown, from, to);
    if (!run.moves.empty())
        ShowBoardNode(shown, false);
    const std::map<std::string, std::string> recordsBefore = FolderFiles(records);
    const bool leaves = cell.where != Where::Shown;

    // The answers: No to stopping the run when the cell leaves it, Yes to stopping every thread and
    // to quitting, Yes to saving a game's hand move, no mirrored runs, no new problem.
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kNavigationText) || StartsWith(box.text, "Regression tests are usually") ||
            StartsWith(box.text, kLastProblemText))
            return PromptAnswer::No;
        if (StartsWith(box.text, kStopAllText) || StartsWith(box.text, kQuitText) || StartsWith(box.text, kSaveText))
            return PromptAnswer::Yes;
        return std::nullopt;
    });
    ScriptedChooser chooser({});  // the file commands' dialog is cancelled: the collection stays
    // The heuristics dialog is cancelled as soon as it shows.
    QTimer dialogs;
    dialogs.setInterval(10);
    QObject::connect(&dialogs, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<HeuristicsDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    if (cell.end == End::DialogCancel)
        dialogs.start();
    if (cell.end == End::TimeLimit)
        (cell.kind == RunKind::QuickTest ? QuickTestSolveSeconds : SolveTimeLimitSeconds).store(kLimitSeconds);
    if (cell.end == End::WorkerFailure && ThroughTheDriver(cell.kind)) {
        FailingProblem.store(&problem);
        SetRootWorkerStartGate(&FailFirstWorker);
    }

    MomentHold hold(caught == Catch::Report ? TRunMoment::Report : TRunMoment::SetUp);
    if (caught != Catch::SetUp && caught != Catch::Report && caught != Catch::NotStarted)
        hold.Release();
    if (cell.end == End::DialogCancel)
        ExecuteCommand(cell.kind == RunKind::AllSolutions ? 679 : 677);
    else
        AskForRun(cell.kind);

    // Caught.
    switch (caught) {
    case Catch::None:
    case Catch::NotStarted: break;
    case Catch::SetUp:
    case Catch::Report: EXPECT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000)); break;
    case Catch::Search:
        EXPECT_TRUE(WaitFor([&] { return problem.m_ullPositionCount.load() > 0 || hold.Passed(TRunMoment::Report, 1); },
            120000));
        break;
    case Catch::SearchAfterKey:
        EXPECT_TRUE(
            WaitFor([&] { return !SolutionsSoFarText(1).empty() || hold.Passed(TRunMoment::Report, 1); }, 120000));
        break;
    }
    if (HasFailure())
        return true;
    if ((caught == Catch::Search || caught == Catch::SearchAfterKey) && hold.Passed(TRunMoment::Report, 1))
        return false;
    if (caught == Catch::Search && !SolutionsSoFarText(1).empty())
        return false;
    if (cell.end == End::WorkerFailure && !ThroughTheDriver(cell.kind))
        RaiseWorkerError(&problem, kWorkerFailure);

    // Where the problem is.
    if (cell.where == Where::LeftPaused) {
        ExecuteCommand(kPause);
        EXPECT_TRUE(problem.m_ctl.IsWholePause());
    }
    if (leaves) {
        ExecuteCommand(kNext);
        EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 2u);
        EXPECT_TRUE(IsProblemRunning(1, false));
    }

    // A cell that ends its run early finds it still searching, or not yet begun, when the end
    // comes: its ending is not yet fixed.
    if (EndingOf(cell) != TRunEnding::Completed && cell.end != End::WorkerFailure) {
        EXPECT_FALSE(RunEndingSettled(problem));
        EXPECT_FALSE(hold.PastTheSearch(1));
    }

    // The end. A stop waits for the run, which it lets go from its wait.
    const auto letGoInTheWait = [&hold] { QTimer::singleShot(0, [&hold] { hold.Release(); }); };
    switch (cell.end) {
    case End::Close:
        letGoInTheWait();
        EXPECT_TRUE(window->close());
        break;
    case End::Open:
        letGoInTheWait();
        ExecuteCommand(kOpen);
        break;
    case End::Append:
        letGoInTheWait();
        ExecuteCommand(kAppend);
        break;
    case End::TimeLimit:
        m_clock.Jump(kJumpMs);
        EXPECT_TRUE(WaitFor([&problem] { return problem.m_runRecord.timeLimitCut.load() != 0; }, 60000));
        break;
    default: hold.Release(); break;
    }
    EXPECT_TRUE(WaitFor(EndedWithTheTest, 180000));
    JoinRegressionThread();
    RunEvents(50);
    dialogs.stop();
    if (HasFailure())
        return true;
    // The keys the run found: the driver's result; White's analysis finds one only where the cell
    // holds it after its key (it has no mate in six after 1. Re1-e2 a7-a6). A key that came before
    // the stop took hold: the cell starts again.
    const bool keyFound =
        ThroughTheDriver(cell.kind) ? !problem.m_vecSolutions.Empty() : cell.key == Key::After && HasKeys(cell.kind);
    if (EndsEarly(cell.end) && cell.key != Key::After && keyFound)
        return false;
    if (EndsEarly(cell.end) && cell.key == Key::After) {
        EXPECT_TRUE(keyFound);
    }

    // The GUI log and the boxes.
    const TRunEnding ending = EndingOf(cell);
    const bool early = EndedEarly(ending);
    // The driver's runs write their line wherever they report; White's analysis only where it
    // reports behind the window: its problem left, or its run stopped by a file command's Yes.
    const bool behind = leaves || (early && (cell.end == End::Open || cell.end == End::Append));
    const bool logs = ThroughTheDriver(cell.kind) || (behind && cell.kind == RunKind::WhiteAnalysis);
    const RunLines lines = RunLinesOf(GuiLog());
    const std::string all = Joined(lines.completed) + Joined(lines.stoppedWithKeys) + Joined(lines.stoppedWithoutKeys);
    EXPECT_EQ(lines.completed.size(), ending == TRunEnding::Completed && logs ? 1u : 0u) << all;
    EXPECT_EQ(lines.stoppedWithKeys.size(), early && keyFound && logs ? 1u : 0u) << all;
    EXPECT_TRUE(lines.stoppedWithoutKeys.empty()) << all;
    const bool game = IsGameRun(cell.kind);
    // A quit the user agreed to shows no box, also of a run whose search had ended.
    const bool boxBehind = ending == TRunEnding::Completed && leaves && cell.end != End::Close;
    EXPECT_EQ(HasBox("Thread solving problem 1 completed successfully."),
        boxBehind && !game && cell.kind != RunKind::BlackDefence);
    EXPECT_EQ(HasBox("Move made on chessboard of problem no 1"), boxBehind && game);
    EXPECT_EQ(HasBox("Thread solving problem 1 completed with error."), ending == TRunEnding::Failed && leaves);
    EXPECT_EQ(HasBoxWith("An error occurred", kWorkerFailure), ending == TRunEnding::Failed && !leaves);
    if (ending != TRunEnding::Completed) {
        // Nothing claims what only a search that ran to its end finds.
        for (const char* claim : {"Not found any solutions", "Result of analysis", "No valid move found",
                 "No move found on chessboard", "A thread has completed."})
            EXPECT_FALSE(HasBox(claim)) << claim;
    }
    // The status line of the problem shown all along, once the window has stayed on it.
    const bool statusOfTheRun = !leaves && !IsTestRun(cell.kind) && cell.end != End::Close &&
        ending != TRunEnding::Failed && CurrentProblemPtr() == &problem;
    if (statusOfTheRun && ending == TRunEnding::Stopped) {
        EXPECT_TRUE(StartsWith(StatusText(), kAnalysisStoppedText)) << StatusText();
    }
    if (statusOfTheRun && ending == TRunEnding::Cut) {
        EXPECT_TRUE(StartsWith(StatusText(), kAnalysisCutText)) << StatusText();
    }
    // The regression test's one line of the run says how it ended.
    if (IsTestRun(cell.kind)) {
        const std::string log = RegressionLog();
        const std::vector<std::string> testLines = TestLinesOfProblemOne(log);
        EXPECT_EQ(testLines.size(), 1u) << log;
        const std::string line = testLines.empty() ? std::string() : testLines.front();
        switch (ending) {
        case TRunEnding::Completed:
            EXPECT_EQ(line.find(" stopped"), std::string::npos) << line;
            EXPECT_EQ(line.find(" error: "), std::string::npos) << line;
            break;
        case TRunEnding::Stopped:
            EXPECT_NE(line.find(keyFound ? " stopped: " : " stopped ("), std::string::npos) << line;
            break;
        case TRunEnding::Cut:
            EXPECT_NE(line.find(keyFound ? " stopped by the time limit: " : " stopped by the time limit ("),
                std::string::npos)
                << line;
            break;
        case TRunEnding::Failed:
            EXPECT_NE(line.find(std::string(" error: ") + kWorkerFailure), std::string::npos) << line;
            break;
        }
    }
    // What is stored of solved problems stays as it was after a run that did not complete.
    const bool recordsChanged = FolderFiles(records) != recordsBefore;
    if (ending != TRunEnding::Completed) {
        EXPECT_FALSE(recordsChanged);
    }
    // Every report of the run tells the one ending of its record.
    const std::optional<TRunEnding> recorded = hold.FirstEnding(1);
    if (hold.Passed(TRunMoment::SetUp, 1)) {
        EXPECT_EQ(recorded, ending);
    }
    RunReports reports;
    reports.guiLog = lines;
    if (statusOfTheRun)
        reports.status = StatusText();
    if (IsTestRun(cell.kind)) {
        const std::vector<std::string> testLines = TestLinesOfProblemOne(RegressionLog());
        if (!testLines.empty())
            reports.regressionLine = testLines.front();
    }
    reports.recordsChanged = recordsChanged;
    reports.boxes = prompt->Boxes();
    ExpectOneEnding(recorded.value_or(ending), reports);
    return true;
}

TEST_P(RunEndingTest, IsToldAsItEnded)
{
    PlayOnFreshWindows(10, "every run ended, or found its key, before the cell ended it", [this] {
        if (PlayTheCell(GetParam()))
            return true;
        EXPECT_TRUE(WaitFor(EndedWithTheTest, 180000));
        JoinRegressionThread();
        return false;
    });
}

INSTANTIATE_TEST_SUITE_P(Runs, RunEndingTest, testing::ValuesIn(EndingCells()),
    [](const testing::TestParamInfo<EndingCell>& row) { return row.param.name; });

}  // namespace
}  // namespace run_ending
