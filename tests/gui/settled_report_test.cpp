// A run's report is settled once: how the run ended is fixed when its search ends, and where its
// report goes is settled by the leaving before a question lets the report go.
//
// SearchEndedTest: a run whose search has ended (held at its report, in the main solve's threat
// search, in its key's animation) when the user's Stop, a leaving's Yes (then Cancel or Yes to the
// save question), Ctrl+O's Yes, the close's Yes or the time limit comes is told as completed by
// every report: "Engine has completed", the completed status, RegressionTest.log's line without
// "stopped", its solved-problem record stored. The end ends only what still goes.
// LeavingPlaceTest: a run whose search ends while the leaving's last question is open, or after
// the window has moved, is told behind the window once the leaving goes on past that question:
// one completion box and its line, nothing shown or played over the next problem; after a Cancel
// it is told at the window.
// QuitTest: the close's Yes stops every run that has not ended before its question closes.
// RunAfterAnEndingTest: a run after a cut or failed one is told as its own search ended.

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/navigation.h"
#include "gui/status_line.h"
#include "jumping_clock.h"
#include "moment_hold.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "run_ending_agreement.h"
#include "run_fixture.h"
#include "scripted_chooser.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "solve/first_move_runners.h"
#include "solve/solve_driver.h"
#include "solve/solve_records.h"
#include "support/scratch_dir.h"
#include "threads/level_launcher.h"

namespace settled_report {
namespace {

using platform::PromptAnswer;
using namespace run_mark;
using namespace window_commands;
using run_agreement::ExpectOneEnding;
using run_agreement::FolderFiles;
using run_agreement::RunLines;
using run_agreement::RunReports;
using run_agreement::TestLinesOfProblemOne;

// A mate in two with two keys.
constexpr const char* kTwoKeys = "8/6P1/1K2Q3/8/k7/B7/8/8";

// The problem of a run, and the moves to the position the run starts from.
struct RunProblem {
    const char* fen;  // none: a game from the initial position
    int moves;
    std::vector<std::pair<const char*, const char*>> line;
    std::string Entry(int number) const { return fen ? MateEntry(number, fen, moves) : GameEntry(number); }
};
RunProblem ProblemOf(RunKind kind)
{
    switch (kind) {
    case RunKind::MainSolve:
    case RunKind::QuickTest:
    case RunKind::FullTest: return {kEarlyKey, 7, {}};
    case RunKind::AllSolutions: return {kTwoKeys, 2, {}};
    case RunKind::Show: return {kShort, 2, {}};
    case RunKind::WhiteAnalysis: return {kShort, 2, {{"a1", "a6"}, {"b7", "a6"}}};
    case RunKind::BlackDefence: return {kShort, 2, {{"a1", "a6"}}};
    case RunKind::EngineMove:
    case RunKind::HandMoveAnswer: return {nullptr, 0, {}};
    }
    return {};
}

class SettledReportFixture : public RunMarkFixture {
protected:
    void TearDown() override
    {
        RunMarkFixture::TearDown();
        SolveTimeLimitSeconds.store(0);
        QuickTestSolveSeconds.store(m_quickSeconds);
        SetRootWorkerStartGate(m_previousGate);
    }
    static bool EndedWithTheTest() { return AllEnded() && !RegressionThreadAlive.load(); }
    // Starts the window on problem 1, `kind`'s problem with its position shown, and problem 2;
    // with `twice`, problem 3 stands in the file with problem 1's position. The run's problem.
    TChessProblem& StartOnTheRunOf(RunKind kind, bool twice = false)
    {
        const RunProblem run = ProblemOf(kind);
        std::filesystem::create_directories(Records());
        StartWith(run.Entry(1) + MateEntry(2, kOneKey, 2, "") + (twice ? run.Entry(3) : std::string()));
        TChessProblem& problem = *CurrentProblemPtr();
        TChessboard* shown = problem.m_pStartBoard;
        for (const auto& [from, to] : run.line)
            shown = &Play(*shown, from, to);
        if (!run.line.empty())
            ShowBoardNode(shown, false);
        return problem;
    }
    std::string Records() const { return scratch->File("SolvedProblemsDB"); }
    // Problem 1's run lines of the GUI log.
    RunLines LinesOfProblemOne() const { return run_agreement::RunLinesOf(GuiLog(), kSecondPlacement); }
    bool HasBoxWith(const char* caption, const char* text) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.caption == caption && box.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    JumpingClock m_clock;
    platform::ScopedClock m_scopedClock{m_clock};
    int32_t m_quickSeconds = QuickTestSolveSeconds.load();
    TRootWorkerStartGate m_previousGate = SetRootWorkerStartGate(nullptr);
};

// ---------------------------------------------------------------------------------------------
// The runs whose search has ended when their end comes.

enum class Moment : uint8_t { Report, Threat, Animation };
enum class End : uint8_t { Stop, LeaveYesCancel, LeaveYesSave, Open, Close, TimeLimit };

const char* MomentName(Moment moment)
{
    switch (moment) {
    case Moment::Report: return "Report";
    case Moment::Threat: return "Threat";
    case Moment::Animation: return "Animation";
    }
    return "";
}
const char* EndName(End end)
{
    switch (end) {
    case End::Stop: return "Stop";
    case End::LeaveYesCancel: return "LeaveYesCancel";
    case End::LeaveYesSave: return "LeaveYesSave";
    case End::Open: return "Open";
    case End::Close: return "Close";
    case End::TimeLimit: return "TimeLimit";
    }
    return "";
}
TRunMoment RunMomentOf(Moment moment)
{
    switch (moment) {
    case Moment::Report: return TRunMoment::Report;
    case Moment::Threat: return TRunMoment::Threat;
    case Moment::Animation: return TRunMoment::Animation;
    }
    return TRunMoment::Report;
}
bool Leaves(End end) { return end == End::LeaveYesCancel || end == End::LeaveYesSave; }
// The ends that ask a question first; the user's Stop and the limit ask none.
bool Asks(End end) { return Leaves(end) || end == End::Open || end == End::Close; }

struct EndedCell {
    RunKind kind;
    Moment moment;
    End end;
    std::string name;
};
void PrintTo(const EndedCell& cell, std::ostream* out) { *out << cell.name; }

bool Applies(RunKind kind, Moment moment, End end)
{
    // The threat search of a direct mate's key at the window: the main solve's; the regression
    // test searches none.
    if (moment == Moment::Threat && kind != RunKind::MainSolve && kind != RunKind::AllSolutions &&
        kind != RunKind::Show)
        return false;
    // Only the driver has a time limit.
    return end != End::TimeLimit || ThroughTheDriver(kind);
}

std::vector<EndedCell> EndedCells()
{
    std::vector<EndedCell> cells;
    for (const RunKind kind :
        {RunKind::MainSolve, RunKind::AllSolutions, RunKind::Show, RunKind::WhiteAnalysis, RunKind::BlackDefence,
            RunKind::EngineMove, RunKind::HandMoveAnswer, RunKind::QuickTest, RunKind::FullTest})
        for (const Moment moment : {Moment::Report, Moment::Threat, Moment::Animation})
            for (const End end :
                {End::Stop, End::LeaveYesCancel, End::LeaveYesSave, End::Open, End::Close, End::TimeLimit})
                if (Applies(kind, moment, end))
                    cells.push_back({kind, moment, end,
                        std::string(RunKindName(kind)) + "_" + MomentName(moment) + "_" + EndName(end)});
    return cells;
}

class SearchEndedTest : public SettledReportFixture, public testing::WithParamInterface<EndedCell> {};

TEST_P(SearchEndedTest, IsToldAsCompleted)
{
    const EndedCell& cell = GetParam();
    TChessProblem& problem = StartOnTheRunOf(cell.kind);
    const std::map<std::string, std::string> recordsBefore = FolderFiles(Records());
    ScriptedChooser chooser({});  // the Open dialog is cancelled: the window stays
    if (cell.end == End::TimeLimit)
        (cell.kind == RunKind::QuickTest ? QuickTestSolveSeconds : SolveTimeLimitSeconds).store(kLimitSeconds);

    MomentHold hold(RunMomentOf(cell.moment));
    // A run held at its report is let go while the end's question is open, and waits at the
    // question's gate for its answer.
    const bool atTheGate = cell.moment == Moment::Report && Asks(cell.end);
    bool letGo = false;
    prompt->AnswerWith([&](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, "Regression tests are usually") || StartsWith(box.text, kLastProblemText))
            return PromptAnswer::No;
        if (StartsWith(box.text, kNavigationText) || StartsWith(box.text, kStopAllText) ||
            StartsWith(box.text, kQuitText)) {
            if (atTheGate && IsGuiThread() && !letGo) {
                letGo = true;
                hold.Release();
                EXPECT_TRUE(WaitFor([] { return RunsWaitingForAnswer() == 1; }, 60000));
            }
            return PromptAnswer::Yes;
        }
        if (StartsWith(box.text, kSaveText)) {
            if (cell.end == End::LeaveYesSave)
                return PromptAnswer::Yes;
            // A closing program drops nothing on No; Ctrl+O and the leaving stay.
            return cell.end == End::Close ? PromptAnswer::No : PromptAnswer::Cancel;
        }
        return std::nullopt;
    });

    AskForRun(cell.kind);
    ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
    // A leaving asks to save the problem's changes, after its question about the run. They are
    // made once the run has started: the regression test asks to save them before it starts.
    if (Leaves(cell.end)) {
        problem.m_wsDescription = "edited";
        ASSERT_TRUE(IsProblemModified());
    }
    // The search has ended: its ending is fixed.
    EXPECT_TRUE(RunEndingSettled(problem));
    EXPECT_EQ(RunEndingOf(problem), TRunEnding::Completed);
    const size_t lineBefore = LineLength(problem, problem.m_pCurrentBoard);

    // The end. One that waits for the run lets it go from its wait.
    if (!atTheGate && cell.end != End::TimeLimit)
        QTimer::singleShot(0, [&hold] { hold.Release(); });
    switch (cell.end) {
    case End::Stop: ExecuteCommand(kStop); break;
    case End::LeaveYesCancel:
    case End::LeaveYesSave: ExecuteCommand(kNext); break;
    case End::Open: ExecuteCommand(kOpen); break;
    case End::Close: EXPECT_TRUE(window->close()); break;
    case End::TimeLimit:
        // The limit passes while the run is held: its search is over, nothing cuts it.
        m_clock.Jump(kJumpMs);
        break;
    }
    hold.Release();
    ASSERT_TRUE(WaitFor(EndedWithTheTest, 180000));
    JoinRegressionThread();
    RunEvents(50);

    // The run's record: completed.
    EXPECT_EQ(hold.FirstEnding(1), TRunEnding::Completed);
    EXPECT_EQ(problem.m_runRecord.timeLimitCut.load(), 0);
    const bool test = IsTestRun(cell.kind);
    const bool stays =
        cell.end == End::Stop || cell.end == End::LeaveYesCancel || cell.end == End::Open || cell.end == End::TimeLimit;
    if (stays && !test) {
        ASSERT_EQ(CurrentProblemPtr(), &problem);
    }
    // The GUI log: the driver's runs write one completed line, at the window: the report landed
    // before the leaving went on.
    const RunLines lines = LinesOfProblemOne();
    EXPECT_EQ(lines.completed.size(), ThroughTheDriver(cell.kind) ? 1u : 0u);
    EXPECT_TRUE(lines.stoppedWithKeys.empty());
    EXPECT_TRUE(lines.stoppedWithoutKeys.empty());
    for (const std::string& line : lines.completed)
        EXPECT_EQ(line.find("of the problem 1"), std::string::npos) << line;
    // The status of a run the window stayed on is its completed one (a show's next step writes
    // its own, or a Stop clears it with the show).
    const bool statusOfTheRun = stays && !test && cell.kind != RunKind::Show;
    const std::string status = StatusText();
    if (stays && !test) {
        EXPECT_FALSE(StartsWith(status, kAnalysisStoppedText)) << status;
        EXPECT_FALSE(StartsWith(status, kAnalysisCutText)) << status;
    }
    if (statusOfTheRun) {
        EXPECT_FALSE(status.empty());
    }
    // Its key or move is played at the window, unless the end came during that move's animation,
    // which it ends. The limit ends nothing.
    if (statusOfTheRun) {
        const bool animationEnded = cell.moment == Moment::Animation && cell.end != End::TimeLimit;
        EXPECT_EQ(LineLength(problem, problem.m_pCurrentBoard), lineBefore + (animationEnded ? 0 : 1));
        EXPECT_EQ(DisplayedBoard, problem.m_pCurrentBoard);
    }
    // The regression test's one line.
    std::optional<std::string> regressionLine;
    if (test) {
        const std::vector<std::string> testLines = TestLinesOfProblemOne(RegressionLog());
        ASSERT_EQ(testLines.size(), 1u) << RegressionLog();
        regressionLine = testLines.front();
        EXPECT_EQ(regressionLine->find(" stopped"), std::string::npos) << *regressionLine;
        EXPECT_EQ(regressionLine->find(" error: "), std::string::npos) << *regressionLine;
    }
    // The record of a completed run of the mate in seven's 13 half-moves.
    const bool recordsChanged = FolderFiles(Records()) != recordsBefore;
    const bool recorded =
        cell.kind == RunKind::MainSolve || cell.kind == RunKind::QuickTest || cell.kind == RunKind::FullTest;
    EXPECT_EQ(recordsChanged, recorded);
    // The boxes: told at the window, and no quit's.
    EXPECT_FALSE(HasBox("Thread solving problem 1"));
    EXPECT_FALSE(HasBox("Move made on chessboard of problem no 1"));
    EXPECT_FALSE(HasBox("An error occurred"));
    const bool dualsShown =
        cell.kind == RunKind::AllSolutions && (cell.end != End::Close || cell.moment == Moment::Animation);
    EXPECT_EQ(HasBoxWith("Mate search result", "More than one solution found: 2"), dualsShown);
    // Every report tells the one ending.
    RunReports reports;
    reports.guiLog = lines;
    if (statusOfTheRun)
        reports.status = status;
    reports.regressionLine = regressionLine;
    reports.recordsChanged = recordsChanged;
    reports.boxes = prompt->Boxes();
    ExpectOneEnding(TRunEnding::Completed, reports);
}

INSTANTIATE_TEST_SUITE_P(Runs, SearchEndedTest, testing::ValuesIn(EndedCells()),
    [](const testing::TestParamInfo<EndedCell>& row) { return row.param.name; });

// ---------------------------------------------------------------------------------------------
// Where a run's report goes when the window leaves its problem.

enum class LastQuestion : uint8_t { StopNo, SaveYes, SaveYesPositionTwice, SaveCancel };
enum class SearchEnds : uint8_t { WhileOpen, AfterTheAnswer };

const char* LastQuestionName(LastQuestion question)
{
    switch (question) {
    case LastQuestion::StopNo: return "StopNo";
    case LastQuestion::SaveYes: return "SaveYes";
    case LastQuestion::SaveYesPositionTwice: return "SaveYesPositionTwice";
    case LastQuestion::SaveCancel: return "SaveCancel";
    }
    return "";
}

struct LeavingCell {
    RunKind kind;
    LastQuestion question;
    SearchEnds ends;
    std::string name;
};
void PrintTo(const LeavingCell& cell, std::ostream* out) { *out << cell.name; }

std::vector<LeavingCell> LeavingCells()
{
    std::vector<LeavingCell> cells;
    for (const RunKind kind : {RunKind::MainSolve, RunKind::AllSolutions, RunKind::Show, RunKind::WhiteAnalysis})
        for (const LastQuestion question :
            {LastQuestion::StopNo, LastQuestion::SaveYes, LastQuestion::SaveYesPositionTwice, LastQuestion::SaveCancel})
            for (const SearchEnds ends : {SearchEnds::WhileOpen, SearchEnds::AfterTheAnswer})
                cells.push_back({kind, question, ends,
                    std::string(RunKindName(kind)) + "_" + LastQuestionName(question) + "_" +
                        (ends == SearchEnds::WhileOpen ? "EndsWhileOpen" : "EndsAfterTheAnswer")});
    return cells;
}

class LeavingPlaceTest : public SettledReportFixture, public testing::WithParamInterface<LeavingCell> {};

TEST_P(LeavingPlaceTest, IsSettledBeforeTheReportGoes)
{
    const LeavingCell& cell = GetParam();
    // With problem 1's position standing twice in the file, the save asks whether to save anyway.
    const bool twice = cell.question == LastQuestion::SaveYesPositionTwice;
    TChessProblem& problem = StartOnTheRunOf(cell.kind, twice);
    if (cell.question != LastQuestion::StopNo) {
        problem.m_wsDescription = "edited";
        ASSERT_TRUE(IsProblemModified());
    }
    const TChessboard* searched = DisplayedBoard;
    const bool searchedIsStart = IsShownStartBoard(problem, searched);
    const size_t lineBefore = searchedIsStart ? 0 : LineLength(problem, searched);

    MomentHold hold(TRunMoment::Report);
    // The last question holds the run until it waits at the question's gate.
    const auto letGoUnderTheQuestion = [&] {
        if (cell.ends != SearchEnds::WhileOpen || !IsGuiThread() || hold.Passed(TRunMoment::End, 1))
            return;
        hold.Release();
        EXPECT_TRUE(WaitFor([] { return RunsWaitingForAnswer() == 1; }, 60000));
    };
    bool sameAsked = false;
    prompt->AnswerWith([&](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kNavigationText)) {
            if (cell.question == LastQuestion::StopNo)
                letGoUnderTheQuestion();
            return PromptAnswer::No;
        }
        if (StartsWith(box.text, kSaveText)) {
            letGoUnderTheQuestion();
            return cell.question == LastQuestion::SaveCancel ? PromptAnswer::Cancel : PromptAnswer::Yes;
        }
        if (StartsWith(box.text, "The same position already exists in this file")) {
            sameAsked = true;
            // The save question has let the run's report go, and the window has not moved yet:
            // the report lands while this question is open.
            if (cell.ends == SearchEnds::WhileOpen && IsGuiThread()) {
                EXPECT_TRUE(WaitFor([&hold] { return hold.Passed(TRunMoment::End, 1); }, 60000));
            }
            return PromptAnswer::Yes;
        }
        return std::nullopt;
    });

    AskForRun(cell.kind);
    ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
    ExecuteCommand(kNext);
    const bool left = cell.question != LastQuestion::SaveCancel;
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, left ? 2u : 1u);
    EXPECT_EQ(sameAsked, twice);
    hold.Release();
    ASSERT_TRUE(WaitFor(EndedWithTheTest, 180000));
    RunEvents(50);

    EXPECT_EQ(hold.FirstEnding(1), TRunEnding::Completed);
    const RunLines lines = LinesOfProblemOne();
    EXPECT_TRUE(lines.stoppedWithKeys.empty());
    RunReports reports;
    reports.guiLog = lines;
    reports.boxes = prompt->Boxes();
    if (left) {
        // Told behind: one box naming the problem, and its line.
        ASSERT_EQ(lines.completed.size(), 1u);
        EXPECT_NE(lines.completed.front().find("of the problem 1"), std::string::npos) << lines.completed.front();
        size_t boxes = 0;
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            boxes += box.caption == "Thread solving problem 1 completed successfully." ? 1 : 0;
        EXPECT_EQ(boxes, 1u);
        // Nothing of it over problem 2: no box, no status, no key.
        TChessProblem& next = *CurrentProblemPtr();
        EXPECT_FALSE(HasBox("Mate search result"));
        EXPECT_EQ(StatusText(), "");
        EXPECT_EQ(DisplayedBoard, next.m_pStartBoard);
        EXPECT_EQ(next.m_pCurrentBoard, next.m_pStartBoard);
        EXPECT_EQ(HighlightedSquare.load(), -1);
        // The key is on problem 1's own line.
        const TChessboard* after = problem.m_pCurrentBoard;
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(LineLength(problem, after), lineBefore + 1);
    } else {
        // Told at the window: its line without the problem's name, its status, its key played.
        ASSERT_EQ(CurrentProblemPtr(), &problem);
        EXPECT_EQ(lines.completed.size(), ThroughTheDriver(cell.kind) ? 1u : 0u);
        for (const std::string& line : lines.completed)
            EXPECT_EQ(line.find("of the problem 1"), std::string::npos) << line;
        EXPECT_FALSE(HasBox("Thread solving problem 1"));
        EXPECT_EQ(HasBoxWith("Mate search result", "More than one solution found: 2"),
            cell.kind == RunKind::AllSolutions);
        const std::string status = StatusText();
        EXPECT_FALSE(StartsWith(status, kAnalysisStoppedText)) << status;
        if (cell.kind != RunKind::Show) {
            reports.status = status;
            EXPECT_EQ(LineLength(problem, problem.m_pCurrentBoard), lineBefore + 1);
            EXPECT_EQ(DisplayedBoard, problem.m_pCurrentBoard);
        }
    }
    ExpectOneEnding(TRunEnding::Completed, reports);
}

INSTANTIATE_TEST_SUITE_P(Runs, LeavingPlaceTest, testing::ValuesIn(LeavingCells()),
    [](const testing::TestParamInfo<LeavingCell>& row) { return row.param.name; });

// ---------------------------------------------------------------------------------------------
// The close's Yes: before its question closes, every run that has not ended is stopped. A run held
// at its set-up that goes on once the question has closed ends stopped, before its search; one
// whose search had ended is told as completed. No box comes after the Yes.

struct QuitCase {
    RunKind kind;
    bool ended;  // the run's search had ended at the Yes
    std::string name;
};
void PrintTo(const QuitCase& row, std::ostream* out) { *out << row.name; }

std::vector<QuitCase> QuitCases()
{
    std::vector<QuitCase> cases;
    for (const RunKind kind : {RunKind::MainSolve, RunKind::WhiteAnalysis, RunKind::BlackDefence, RunKind::EngineMove})
        for (const bool ended : {false, true})
            cases.push_back({kind, ended, std::string(RunKindName(kind)) + (ended ? "_SearchEnded" : "_NotEnded")});
    return cases;
}

class QuitTest : public SettledReportFixture, public testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, StopsWhatHasNotEndedBeforeItsQuestionCloses)
{
    const QuitCase& c = GetParam();
    TChessProblem& problem = StartOnTheRunOf(c.kind);
    MomentHold hold(c.ended ? TRunMoment::Report : TRunMoment::SetUp);
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kQuitText))
            return PromptAnswer::Yes;
        return std::nullopt;
    });
    AskForRun(c.kind);
    ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
    EXPECT_EQ(RunEndingSettled(problem), c.ended);
    const size_t boxesBefore = prompt->Boxes().size();
    ASSERT_TRUE(ConfirmQuit());
    // The question has closed; nothing has waited for the run, which goes on from its moment.
    hold.Release();
    ASSERT_TRUE(WaitFor([&hold] { return hold.FirstEnding(1).has_value(); }, 120000));
    ASSERT_TRUE(WaitFor(NoWork, 180000));
    RunEvents(50);
    EXPECT_EQ(hold.FirstEnding(1), c.ended ? TRunEnding::Completed : TRunEnding::Stopped);
    // The quit question was the last box.
    const std::vector<ScriptedPrompt::Box> boxes = prompt->Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_TRUE(StartsWith(boxes.back().text, kQuitText));
    const RunLines lines = LinesOfProblemOne();
    EXPECT_EQ(lines.completed.size(), c.ended && c.kind == RunKind::MainSolve ? 1u : 0u);
    EXPECT_TRUE(lines.stoppedWithKeys.empty());
    RunReports reports;
    reports.guiLog = lines;
    reports.boxes = boxes;
    ExpectOneEnding(*hold.FirstEnding(1), reports);
}

INSTANTIATE_TEST_SUITE_P(Runs, QuitTest, testing::ValuesIn(QuitCases()),
    [](const testing::TestParamInfo<QuitCase>& row) { return row.param.name; });

// ---------------------------------------------------------------------------------------------
// A run after one that the time limit cut or a failed worker ended: the new run's ending is its own,
// so a White analysis or a defence of a later position that completes is told as completed, with
// no error and no cut.

// The problem whose first root worker is held, as it starts, until the time limit has cut its run.
std::atomic<TChessProblem*> HeldProblem{nullptr};
std::atomic<bool> WorkerHeld{false};
bool HoldFirstWorkerUntilTheCut(uint8_t index)
{
    TChessProblem* problem = HeldProblem.load();
    if (problem && index == 0) {
        WorkerHeld.store(true);
        const uint64_t start = platform::SteadyNanoseconds();
        while (problem->m_runRecord.timeLimitCut.load() == 0 && platform::SecondsSince(start) < 120)
            QThread::msleep(1);
    }
    return true;
}

struct AfterCase {
    TRunEnding first;  // Cut or Failed
    RunKind kind;      // the run after it
    std::string name;
};
void PrintTo(const AfterCase& row, std::ostream* out) { *out << row.name; }

std::vector<AfterCase> AfterCases()
{
    std::vector<AfterCase> cases;
    for (const TRunEnding first : {TRunEnding::Cut, TRunEnding::Failed})
        for (const RunKind kind : {RunKind::WhiteAnalysis, RunKind::BlackDefence})
            cases.push_back({first, kind,
                std::string(first == TRunEnding::Cut ? "AfterACut_" : "AfterAFailure_") + RunKindName(kind)});
    return cases;
}

class RunAfterAnEndingTest : public SettledReportFixture, public testing::WithParamInterface<AfterCase> {
protected:
    void TearDown() override
    {
        SettledReportFixture::TearDown();
        HeldProblem.store(nullptr);
        WorkerHeld.store(false);
        FailingProblem.store(nullptr);
    }
};

TEST_P(RunAfterAnEndingTest, IsToldAsItsOwnSearchEnded)
{
    const AfterCase& c = GetParam();
    // The main solve of the mate in two, on two root threads, ends as the case says.
    StartWith(MateEntry(1, kShort, 2, " THREADS 2") + MateEntry(2, kOneKey, 2, ""));
    TChessProblem& problem = *CurrentProblemPtr();
    if (c.first == TRunEnding::Cut) {
        SolveTimeLimitSeconds.store(kLimitSeconds);
        HeldProblem.store(&problem);
        SetRootWorkerStartGate(&HoldFirstWorkerUntilTheCut);
    } else {
        FailingProblem.store(&problem);
        SetRootWorkerStartGate(&FailFirstWorker);
    }
    {
        MomentHold watch(TRunMoment::End);
        watch.Release();
        ExecuteCommand(kSolve);
        if (c.first == TRunEnding::Cut) {
            // The first worker waits for the cut: the limit passes on the jumping clock.
            ASSERT_TRUE(WaitFor([] { return WorkerHeld.load(); }, 60000));
            m_clock.Jump(kJumpMs);
        }
        ASSERT_TRUE(WaitFor(NoWork, 180000));
        RunEvents(50);
        ASSERT_EQ(watch.FirstEnding(1), c.first);
    }
    SetRootWorkerStartGate(nullptr);
    SolveTimeLimitSeconds.store(0);
    const size_t boxesBefore = prompt->Boxes().size();

    // The run after it, on a later position: White to mate in one, or Black to defend.
    TChessboard& afterKey = Play(*problem.m_pStartBoard, "a1", "a6");
    ShowBoardNode(c.kind == RunKind::WhiteAnalysis ? &Play(afterKey, "b7", "a6") : &afterKey, false);
    MomentHold hold(TRunMoment::End);
    hold.Release();
    ExecuteCommand(kSolve);
    ASSERT_TRUE(WaitFor([&hold] { return hold.FirstEnding(1).has_value(); }, 120000));
    ASSERT_TRUE(WaitFor(NoWork, 180000));
    RunEvents(50);
    EXPECT_EQ(hold.FirstEnding(1), TRunEnding::Completed);
    const std::string status = StatusText();
    EXPECT_FALSE(StartsWith(status, kAnalysisCutText)) << status;
    EXPECT_FALSE(StartsWith(status, kAnalysisStoppedText)) << status;
    EXPECT_FALSE(status.empty());
    const std::vector<ScriptedPrompt::Box> boxes = prompt->Boxes();
    for (size_t i = boxesBefore; i < boxes.size(); ++i)
        EXPECT_NE(boxes[i].caption, "An error occurred") << boxes[i].text;
    RunReports reports;
    reports.status = status;
    reports.boxes =
        std::vector<ScriptedPrompt::Box>(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.end());
    ExpectOneEnding(TRunEnding::Completed, reports);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunAfterAnEndingTest, testing::ValuesIn(AfterCases()),
    [](const testing::TestParamInfo<AfterCase>& row) { return row.param.name; });

// ---------------------------------------------------------------------------------------------
// A stop ends the key's animation at once: given before the move is shown, the move is played at
// once, without either step's wait; given while its square is shown, nothing is played. The
// animation lasts longer than the test may wait, so a step that outlasts the stop fails.

enum class StopAt : uint8_t { Before, FromShown };
struct AnimationStopCase {
    StopAt at;
    std::string name;
};
void PrintTo(const AnimationStopCase& row, std::ostream* out) { *out << row.name; }

class AnimationStopTest : public SettledReportFixture, public testing::WithParamInterface<AnimationStopCase> {};

TEST_P(AnimationStopTest, EndsTheAnimationAtOnce)
{
    constexpr uint32_t kLongerThanTheWaitMs = 120000;
    const StopAt at = GetParam().at;
    StartWith(MateEntry(1, kOneKey, 2, "") + MateEntry(2, kShort, 2, ""));
    TChessProblem& problem = *CurrentProblemPtr();
    TChessboard& start = *problem.m_pStartBoard;
    const TMove move = MakeMove(Sq("d1"), Sq("d6"));
    if (at == StopAt::Before)
        problem.m_ctl.m_bStopRequested.store(1);
    std::atomic<bool> done{false};
    TChessboard* shown = nullptr;
    const std::unique_ptr<platform::Thread> animation = platform::StartOwnThread([&] {
        shown = AnimateMoveFrom(start, move, kLongerThanTheWaitMs);
        done.store(true);
    });
    if (at == StopAt::FromShown) {
        EXPECT_TRUE(WaitFor([&] { return HighlightedSquare.load() == static_cast<int8_t>(move.from); }, 60000));
        problem.m_ctl.m_bStopRequested.store(1);
    }
    const bool ended = WaitFor([&done] { return done.load(); }, 60000);
    if (!ended) {
        // Let the steps go by, the window serving the thread's calls, so that it can be joined.
        problem.m_ctl.m_bStopRequested.store(1);
        WaitFor([&done] { return done.load(); }, 2 * kLongerThanTheWaitMs + 60000);
    }
    animation->Join();
    problem.m_ctl.m_bStopRequested.store(0);
    ASSERT_TRUE(ended);
    RunEvents(20);
    EXPECT_EQ(HighlightedSquare.load(), -1);
    if (at == StopAt::FromShown) {
        EXPECT_EQ(shown, nullptr);
        EXPECT_EQ(DisplayedBoard, &start);
    } else {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(DisplayedBoard, shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, AnimationStopTest,
    testing::Values(AnimationStopCase{StopAt::Before, "Before"}, AnimationStopCase{StopAt::FromShown, "FromShown"}),
    [](const testing::TestParamInfo<AnimationStopCase>& row) { return row.param.name; });

}  // namespace
}  // namespace settled_report
