// The window's solve commands on a worker thread: F5 and Shift+F5, the reports of a finished
// solve, the refusal of a second solve, stop, pause and the busy indicator, the stack sizes, the
// steering of the first move and a solve that goes on while the problem list is walked.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/make_move.h"
#include "gui/board_view.h"
#include "gui/busy_indicator.h"
#include "gui/commands.h"
#include "gui/main_window.h"
#include "gui/progress_panel.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "platform/gui_log.h"
#include "platform/thread.h"
#include "problems/program_options.h"
#include "problems/value_scope.h"
#include "program_fixture.h"
#include "search/search_control.h"
#include "shell/options_apply.h"
#include "shell/running_problems.h"
#include "shell/solve_reports.h"
#include "solve/first_move_runners.h"
#include "threads/level_launcher.h"
#include "threads/processor_count.h"
#include "threads/root_chessboard.h"
#include "threads/shown_moves_scope.h"
#include "threads/thread_analysis_data.h"

namespace {

// A mate in two with the one key Qd1-d6.
constexpr const char* kMateInTwo = "1K2k2r/8/8/8/N1Q5/8/8/3Q4";
// A mate in two with two keys.
constexpr const char* kTwoKeys = "8/6P1/1K2Q3/8/k7/B7/8/8";
// No mate in two: the queen needs three moves.
constexpr const char* kNoKey = "8/8/8/k7/8/1K6/1Q6/8";

class SolveCommandTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ResetBusyIndicator();
        ResetProgressPanel();
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        ResetBusyIndicator();
    }

    MainWindow* StartWith(const std::string& entries)
    {
        MainWindow* window = Start(scratch->Write("problems.cp", "UTF-8\n" + entries));
        RunEvents(50);
        return window;
    }
    static bool NoSolveRuns()
    {
        return !IsAnyProblemRunning() && SolvingThreadCount() == 0 && AnimationCount.load() == 0;
    }
    std::string Log() const { return ScratchDir::Read(scratch->File("zeduzEDI.log")); }
    bool HasBox(const std::string& caption, const std::string& textStart) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.caption == caption && box.text.rfind(textStart, 0) == 0)
                return true;
        return false;
    }
};

TEST_F(SolveCommandTest, F5SolvesOnAWorkerAndReportsTheKey)
{
    MainWindow* window = StartWith(ProblemEntry(1, kMateInTwo));
    TChessProblem& problem = *CurrentProblemPtr();

    QTest::keyClick(window, Qt::Key_F5);
    // The command returns at once: the solve runs on its own thread.
    EXPECT_TRUE(IsCurrentProblemRunning());
    EXPECT_EQ(SolvingThreadCount(), 1u);
    // A second F5 meanwhile is refused.
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_TRUE(HasBox("Information", "Search for solution of the current problem is pending"));

    ASSERT_TRUE(WaitFor(NoSolveRuns));
    const std::string status = StatusText();
    EXPECT_EQ(status.rfind("Qd1-d6 (", 0), 0u) << status;
    EXPECT_NE(status.find(" sec.)"), std::string::npos) << status;
    EXPECT_NE(Log().find(" #2: Engine has completed: Qd1-d6 ("), std::string::npos) << Log();
    // The board shows the position after the key.
    ASSERT_NE(DisplayedBoard, nullptr);
    EXPECT_NE(DisplayedBoard, problem.m_pStartBoard);
    EXPECT_EQ(DisplayedBoard->squares[MakeSquare(3, 5)], WHITE_QUEEN);
    EXPECT_EQ(HighlightedSquare.load(), -1);
    EXPECT_EQ(problem.m_ctl.m_bIdle.load(), 1);
}

TEST_F(SolveCommandTest, StopReturnsAfterTheSearchLeftAndF5StartsAgain)
{
    StartWith(ProblemEntry(1, kMateInTwo));
    TChessProblem& problem = *CurrentProblemPtr();
    ExecuteCommand(140);
    ExecuteCommand(142);
    // Stop waits for the search to leave the engine.
    EXPECT_EQ(problem.m_ctl.m_bIdle.load(), 1);
    EXPECT_FALSE(IsCurrentProblemRunning());
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    // A stopped solve without a key logs nothing and shows no box; the window shows the start
    // board again, not the copy it showed while the solve worked on the board.
    EXPECT_FALSE(HasBox("Mate search result", ""));
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
    EXPECT_EQ(problem.m_pCurrentBoard, problem.m_pStartBoard);

    ShowBoardNode(problem.m_pStartBoard, false);
    ExecuteCommand(140);
    EXPECT_TRUE(IsCurrentProblemRunning());
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    EXPECT_EQ(StatusText().rfind("Qd1-d6 (", 0), 0u) << StatusText();
}

struct BoxCase {
    const char* name;
    const char* fen;
    const char* keywords;
    bool allSolutions;
    const char* text;
};
const BoxCase kBoxCases[] = {
    {"DualStopped", kTwoKeys, " STOPONDUAL", true, "Search for solutions has been stopped after detection of dual."},
    {"TwoKeysCounted", kTwoKeys, "", true, "More than one solution found: 2"},
    {"NoKey", kNoKey, "", false, "Not found any solutions for #2"},
};

class SolveResultBoxTest : public SolveCommandTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(SolveResultBoxTest, ShowsTheBoxOfTheResult)
{
    const BoxCase& c = GetParam();
    StartWith(ProblemEntry(1, c.fen, c.keywords));
    ExecuteCommand(c.allSolutions ? 141 : 140);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    std::string shown;
    for (const ScriptedPrompt::Box& box : prompt->Boxes())
        shown += box.caption + ": " + box.text + "\n";
    EXPECT_TRUE(HasBox("Mate search result", c.text)) << shown;
}

INSTANTIATE_TEST_SUITE_P(Gui, SolveResultBoxTest, testing::ValuesIn(kBoxCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SolveCommandTest, ShiftF5IsTheAllSolutionsCommand)
{
    MainWindow* window = StartWith(ProblemEntry(1, kMateInTwo));
    QTest::keyClick(window, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(CurrentProblemPtr()->m_byRequestedMode, RM_ALLSOLUTIONS);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
}

// A mate in three: the heuristics prompt is offered only to tasks longer than three half-moves.
constexpr const char* kMateInThreeEntry = "1 #3\n{\n\tDescription: problem 1\n\tFEN: k7/p7/2K5/8/8/3B4/8/1R6\n}\n";

struct HeuristicsKeyCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    uint8_t runMode;
};
const HeuristicsKeyCase kHeuristicsKeyCases[] = {
    {"CtrlF5", Qt::ControlModifier, RM_FIRSTSOLUTION},
    {"CtrlShiftF5", Qt::ControlModifier | Qt::ShiftModifier, RM_ALLSOLUTIONS},
};

class HeuristicsKeyTest : public SolveCommandTest, public testing::WithParamInterface<HeuristicsKeyCase> {
protected:
    // Presses F5 with the modifiers, accepts or rejects the first modal dialog and waits for the
    // solve to end; gives the dialog's object name, empty when none opened.
    std::string PressAndAnswer(MainWindow* window, bool accept) { return Press(window, GetParam().modifiers, accept); }
    std::string Press(MainWindow* window, Qt::KeyboardModifiers modifiers, bool accept)
    {
        std::string opened;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !opened.empty())
                return;
            opened = dialog->objectName().toStdString();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        poll.start();
        QTest::keyClick(window, Qt::Key_F5, modifiers);
        EXPECT_TRUE(WaitFor(NoSolveRuns));
        return opened;
    }
};

TEST_P(HeuristicsKeyTest, OpensTheHeuristicsDialogAndOkSolves)
{
    MainWindow* window = StartWith(kMateInThreeEntry);
    EXPECT_EQ(PressAndAnswer(window, true), "heuristicsDialog");
    EXPECT_EQ(CurrentProblemPtr()->m_byRequestedMode, GetParam().runMode);
    EXPECT_EQ(StatusText().find(kAnalysisStoppedText), std::string::npos) << StatusText();
    // The request served that solve alone.
    EXPECT_FALSE(CommandState().promptHeuristicsOnce);
    EXPECT_EQ(CurrentProblemPtr()->m_bAskHeuristicsOnce, 0);
}

TEST_P(HeuristicsKeyTest, CancelReportsAStoppedSolve)
{
    MainWindow* window = StartWith(kMateInThreeEntry);
    EXPECT_EQ(PressAndAnswer(window, false), "heuristicsDialog");
    EXPECT_EQ(StatusText().rfind(kAnalysisStoppedText, 0), 0u) << StatusText();
    EXPECT_FALSE(HasBox("Mate search result", "")) << "a cancelled solve reports no search result";
    EXPECT_EQ(Log().find("Engine has completed"), std::string::npos) << Log();
    EXPECT_FALSE(IsCurrentProblemRunning());
}

INSTANTIATE_TEST_SUITE_P(Gui, HeuristicsKeyTest, testing::ValuesIn(kHeuristicsKeyCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SolveCommandTest, AStoppedSolveSaysSoInTheStatus)
{
    StartWith(ProblemEntry(1, kMateInTwo));
    ExecuteCommand(140);
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    EXPECT_EQ(StatusText().rfind(kAnalysisStoppedText, 0), 0u) << StatusText();
}

TEST(StoppedSolveStatusText, NamesTheStopBeforeTheKeysAndTime)
{
    EXPECT_EQ(StoppedSolveStatusText(" (0.3 sec.)"), "Analysis stopped by user (0.3 sec.)");
    EXPECT_EQ(StoppedSolveStatusText("Qd1-d6 (1.50 sec.)"), "Analysis stopped by user: Qd1-d6 (1.50 sec.)");
}

TEST(RunStatusText, NamesHowTheRunEndedBeforeTheKeysAndTime)
{
    const struct {
        TRunEnding ending;
        const char* text;
        const char* status;
    } cases[] = {
        {TRunEnding::Completed, "Qd1-d6 (1.50 sec.)", "Qd1-d6 (1.50 sec.)"},
        {TRunEnding::Stopped, " (0.3 sec.)", "Analysis stopped by user (0.3 sec.)"},
        {TRunEnding::Stopped, "Qd1-d6 (1.50 sec.)", "Analysis stopped by user: Qd1-d6 (1.50 sec.)"},
        {TRunEnding::Cut, " (64 sec.)", "Analysis stopped by the time limit (64 sec.)"},
        {TRunEnding::Cut, "Qd1-d6 (64 sec.)", "Analysis stopped by the time limit: Qd1-d6 (64 sec.)"},
        {TRunEnding::Stopped, "", "Analysis stopped by user"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunStatusText(c.ending, c.text), c.status) << c.text;
}

TEST(SolveStackBytes, TwoKilobytesAHalfMoveAndAtLeastOneMebibyte)
{
    EXPECT_EQ(SolveStackBytes(4, true), 1048576u);
    EXPECT_EQ(SolveStackBytes(599, true), 1226752u);
    EXPECT_EQ(SolveStackBytes(600, true), 1226752u);  // rounded down to 599
    EXPECT_EQ(SolveStackBytes(600, false), 1228800u);
}

TEST_F(SolveCommandTest, SteeringTheFirstMoveAddressesTheWhiteMoveCount)
{
    AddProblem(1, "Ke1 Qd1 ke8", 3);
    TChessProblem& problem = Show(1);
    SetCurrentProblemRunning(true);
    SendSearchControlRequest(kRequestLevelFirstMove, -1, RQ_SKIP);
    const TSearchControlState state = problem.m_ctl.Snapshot();
    EXPECT_EQ(state.requestLevel, 3);
    EXPECT_EQ(state.state, CS_REQUEST);
    SetCurrentProblemRunning(false);
}

// The icons and the timers follow the runs' accounts: busy while a search goes on, paused while a
// run is paused as a whole and none is busy, normal once every account has closed; a problem's
// timer runs exactly while its run counts busy, whatever the order in which the work and the
// pause arrive.
TEST_F(SolveCommandTest, TheIconsAndTimersFollowTheRunsAccounts)
{
    TChessProblem& first = AddProblem(1, "Ke1 Qd1 ke8", 2);
    TChessProblem& second = AddProblem(2, "Ke1 Qd1 ke8", 2);
    OpenRunAccount(11, first);
    OpenRunAccount(12, second);
    EXPECT_FALSE(ShownBusyIcons().animating);
    NoteRunWork(1, TRunWork::SearchBegins);
    NoteRunWork(2, TRunWork::SearchBegins);
    TBusyIcons icons = ShownBusyIcons();
    EXPECT_EQ(icons.large, kIconBusyLarge);
    EXPECT_EQ(icons.busySets, 1u);
    EXPECT_TRUE(icons.animating);
    EXPECT_EQ(BusyCount.load(), 2);
    EXPECT_TRUE(ProblemTimerRunning(1));
    EXPECT_TRUE(ProblemTimerRunning(2));
    RunEvents(250);
    EXPECT_GE(ShownBusyIcons().small, kIconFirstFrame);

    // One run paused as a whole: the other keeps the icon busy; its timer alone runs.
    ::PauseSolving(first);
    FollowRunAccounts();
    EXPECT_EQ(BusyCount.load(), 1);
    EXPECT_EQ(PausedCount.load(), 1);
    EXPECT_TRUE(ShownBusyIcons().animating);
    EXPECT_FALSE(ProblemTimerRunning(1));
    EXPECT_TRUE(ProblemTimerRunning(2));
    EXPECT_TRUE(first.m_runClock.Paused());
    // The other one's search ends: the paused icons.
    NoteRunWork(2, TRunWork::SearchEnds);
    icons = ShownBusyIcons();
    EXPECT_FALSE(icons.animating);
    EXPECT_EQ(icons.small, kIconPausedSmall);
    EXPECT_EQ(icons.large, kIconPausedLarge);
    EXPECT_FALSE(ProblemTimerRunning(2));
    // A question over the paused run changes nothing; the Resume counts it busy again once the
    // question has closed.
    NoteRunWork(1, TRunWork::QuestionOpens);
    ::ResumeSolving(first);
    FollowRunAccounts();
    EXPECT_FALSE(first.m_runClock.Paused());
    EXPECT_EQ(BusyCount.load(), 0);
    EXPECT_EQ(PausedCount.load(), 0);
    EXPECT_EQ(ShownBusyIcons().large, kIconNormalLarge);
    EXPECT_FALSE(ProblemTimerRunning(1));
    NoteRunWork(1, TRunWork::QuestionCloses);
    EXPECT_EQ(BusyCount.load(), 1);
    EXPECT_TRUE(ProblemTimerRunning(1));
    EXPECT_EQ(ShownBusyIcons().busySets, 2u);

    // A run's account that closes takes its counts with it, its search not ended.
    CloseRunAccount(11);
    CloseRunAccount(12);
    icons = ShownBusyIcons();
    EXPECT_EQ(icons.large, kIconNormalLarge);
    EXPECT_EQ(icons.small, kIconNormalSmall);
    EXPECT_FALSE(icons.animating);
    EXPECT_EQ(BusyCount.load(), 0);
    EXPECT_FALSE(ProblemTimerRunning(1));
}

// The work a run's thread tells comes to the window after it, in any order with the window's own
// pause: a search begun before a Pause and told after it leaves the timer still and the icon
// paused.
TEST_F(SolveCommandTest, WorkToldFromAThreadFollowsAPauseGivenMeanwhile)
{
    TChessProblem& problem = AddProblem(1, "Ke1 Qd1 ke8", 2);
    OpenRunAccount(21, problem);
    auto worker = platform::StartOwnThread([] {
        NoteRunWork(1, TRunWork::SearchBegins);
        NoteRunWork(1, TRunWork::SearchEnds);
        NoteRunWork(1, TRunWork::SearchBegins);
    });
    worker->Join();
    // The window pauses before the calls the thread queued come.
    ::PauseSolving(problem);
    FollowRunAccounts();
    RunEvents(20);
    EXPECT_FALSE(ProblemTimerRunning(1));
    EXPECT_FALSE(ShownBusyIcons().animating);
    EXPECT_EQ(ShownBusyIcons().large, kIconPausedLarge);
    ::ResumeSolving(problem);
    FollowRunAccounts();
    EXPECT_TRUE(ProblemTimerRunning(1));
    EXPECT_TRUE(ShownBusyIcons().animating);
    CloseRunAccount(21);
    EXPECT_EQ(ShownBusyIcons().large, kIconNormalLarge);
}

TEST_F(SolveCommandTest, EmptyStatusTextStaysUntilTheNextReport)
{
    AddProblem(1, "Ke1 Qd1 ke8", 2);
    TChessProblem& problem = Show(1);
    TChessboard& start = *problem.m_pStartBoard;
    start.problem = &problem;
    // A node below the root: its report starts the throttle.
    TChessboard& node = NextNodeSlot(start);
    OnSearchProgress(&node, 0);
    EXPECT_EQ(StatusLine().mode, 0);
    SetStatusText("");
    EXPECT_EQ(StatusLine().mode, 1);
    EXPECT_EQ(StatusText(), "");
    EXPECT_TRUE(CurrentLine.empty());
    // Within the throttle a report changes nothing; after it the progress shows again.
    OnSearchProgress(&node, 0);
    EXPECT_EQ(StatusLine().mode, 1);
    ResetProgressPanel();
    OnSearchProgress(&node, 0);
    EXPECT_EQ(StatusLine().mode, 0);
}

// The pass line of a report is shown in the chosen language, with the reporting thread's
// sub-pass as a letter while the pass number is below 2.
TEST_F(SolveCommandTest, ThePassLineSpeaksTheChosenLanguage)
{
    AddProblem(1, "Ke1 Qd1 ke8", 2);
    TChessProblem& problem = Show(1);
    TChessboard& start = *problem.m_pStartBoard;
    start.problem = &problem;
    TChessboard& node = NextNodeSlot(start);
    node.heuristics = 0x1f;
    const ValueScope<uint8_t> quick(QuickMode, 1);
    struct Case {
        uint8_t pass;
        uint8_t subPass;
        const char* shown[3];
    };
    const Case cases[] = {
        {3, 2,
            {"Przebieg 3 SH(1fh) Tryb bezpieczny WŁ. ", "Pass 3 SH(1fh) Safe mode ON ",
                "Прохід 3 SH(1fh) Безпечний режим УВІМК. "}},
        {1, 2,
            {"Przebieg 1c SH(1fh) Tryb bezpieczny WŁ. ", "Pass 1c SH(1fh) Safe mode ON ",
                "Прохід 1c SH(1fh) Безпечний режим УВІМК. "}},
        {1, 0,
            {"Przebieg 1 SH(1fh) Tryb bezpieczny WŁ. ", "Pass 1 SH(1fh) Safe mode ON ",
                "Прохід 1 SH(1fh) Безпечний режим УВІМК. "}},
        {0, 1,
            {"Przebieg 0b SH(1fh) Tryb bezpieczny WŁ. ", "Pass 0b SH(1fh) Safe mode ON ",
                "Прохід 0b SH(1fh) Безпечний режим УВІМК. "}},
    };
    for (const Case& c : cases) {
        ResetProgressPanel();
        node.relaxationStage = c.pass;
        node.analysisData->m_ucRelaxLogValue = c.subPass;
        problem.m_bQuickModeOff = 1;
        OnSearchProgress(&node, 0);
        problem.m_bQuickModeOff = 0;
        for (int32_t language = 0; language < 3; ++language) {
            SCOPED_TRACE(testing::Message()
                << "pass " << int{c.pass} << " sub-pass " << int{c.subPass} << " language " << language);
            const ValueScope<int32_t> shown(LanguageId, language);
            EXPECT_EQ(ProgressPassLineText(), c.shown[language]);
        }
    }
    node.analysisData->m_ucRelaxLogValue = 0;
    EXPECT_EQ(PassLineText(0, 0, 0, false), "Pass 0 ");
    EXPECT_EQ(PassLineText(2, 3, 0, false), "Pass 2 ");
    ResetProgressPanel();
}

}  // namespace

// The candidates of a hovered ply are copied by the report of the thread that holds them; once
// the node that chose among them has returned (its list withdrawn and freed), no report reads it.
TEST_F(SolveCommandTest, HoveredPlyShowsTheCandidatesOfALiveNodeOnly)
{
    AddProblem(1, "Ke1 Qd1 ke8", 2);
    TChessProblem& problem = Show(1);
    TChessboard& start = *problem.m_pStartBoard;
    start.problem = &problem;
    ASSERT_NE(start.analysisData, nullptr);
    TThreadAnalysisData& data = *start.analysisData;
    const uint16_t level = start.halfMovesLeft;
    auto moves = std::make_unique<TMove[]>(45);
    for (int i = 0; i < 45; ++i)
        moves[i] = TMove{static_cast<uint8_t>(i), static_cast<uint8_t>(i + 8)};
    // A node two plies down: its line holds the ply chosen at the start.
    TChessboard& ply = NextNodeSlot(start);
    ply.halfMovesLeft = static_cast<uint16_t>(level - 1);
    TChessboard& node = NextNodeSlot(ply);
    node.halfMovesLeft = static_cast<uint16_t>(level - 2);
    {
        const TShownMovesScope shown(data, level);
        data.m_aucPlyMoveCount[level].store(45);
        data.m_apPlyMoves[level].store(moves.get());
        OnSearchProgress(&node, 0);
        ASSERT_FALSE(CurrentLine.empty());
        {
            std::lock_guard guard(DisplayLock);
            WindowState().panel.hoverIndex = 0;
        }
        EXPECT_TRUE(HoveredCandidates().empty());  // nothing until a report copies them
        ResetProgressPanel();
        OnSearchProgress(&node, 0);
        const std::vector<TMove> shown45 = HoveredCandidates();
        ASSERT_EQ(shown45.size(), 45u);
        EXPECT_EQ(shown45[44].to, 52);
    }
    moves.reset();  // the frame is gone: AddressSanitizer catches any later read
    ResetProgressPanel();
    {
        std::lock_guard guard(DisplayLock);
        WindowState().panel.hoverIndex = 0;
    }
    OnSearchProgress(&node, 0);
    EXPECT_TRUE(HoveredCandidates().empty());
    std::lock_guard guard(DisplayLock);
    WindowState().panel.hoverIndex = -1;
}

// The report of a run that ended while another problem was shown tells how it ended: the
// completion box and its line only for a run that completed, the error box for a failed worker's,
// the keys' "Engine stopped" line alone for one stopped or cut after a key, nothing before one.
TEST_F(SolveCommandTest, ARunLeftBehindIsToldAsItEnded)
{
    const TMove key = MakeMove(Sq("d1"), Sq("d6"));
    const struct {
        const char* name;
        TRunEnding ending;
        bool keyFound;
        const char* caption;  // the box's, or none
        const char* text;
        const char* line;  // the GUI log's, or none
    } cases[] = {
        {"Completed", TRunEnding::Completed, true, "Thread solving problem 3 completed successfully.",
            "1 solution(s) found of the problem 3. scripted: Qd1-d6",
            "Engine has completed: 1 solution(s) found of the problem 3. scripted: Qd1-d6"},
        {"CompletedWithout", TRunEnding::Completed, false, "Thread solving problem 3 completed successfully.",
            "No solution found of the problem 3. scripted", "Engine has completed: No solution found of the problem 3"},
        {"Failed", TRunEnding::Failed, true, "Thread solving problem 3 completed with error.",
            "Thread solving problem 3. \"scripted\" completed with error:\n\nworker failed", nullptr},
        {"Stopped", TRunEnding::Stopped, true, nullptr, nullptr, "Engine stopped: Qd1-d6 (1.50 sec.)"},
        {"StoppedWithout", TRunEnding::Stopped, false, nullptr, nullptr, nullptr},
        {"Cut", TRunEnding::Cut, true, nullptr, nullptr, "Engine stopped: Qd1-d6 (1.50 sec.)"},
        {"CutWithout", TRunEnding::Cut, false, nullptr, nullptr, nullptr},
    };
    AddProblem(3, "Ke1 Qd1 ke8", 2);
    TChessProblem& problem = Show(3);
    problem.m_wsDescription = "scripted";
    // No program was started: the log goes to this test's folder.
    SetGuiLogPath(scratch->File("zeduzEDI.log"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        problem.ClearWorkerError();
        problem.m_runRecord.timeLimitCut.store(c.ending == TRunEnding::Cut ? 1 : 0);
        problem.m_ctl.m_bStopRequested.store(c.ending == TRunEnding::Stopped ? 1 : 0);
        if (c.ending == TRunEnding::Failed)
            RaiseWorkerError(&problem, "worker failed");
        ASSERT_EQ(RunEndingOf(problem), c.ending);
        TSolveResult result;
        if (c.keyFound)
            result.moves.push_back(key);
        const size_t boxes = prompt->Boxes().size();
        const std::string logBefore = Log();
        ReportRunBehind(problem, result, *problem.m_pStartBoard, c.keyFound ? "Qd1-d6 (1.50 sec.)" : " (1.50 sec.)",
            false);
        const std::vector<ScriptedPrompt::Box> shown = prompt->Boxes();
        if (c.caption) {
            ASSERT_EQ(shown.size(), boxes + 1);
            EXPECT_EQ(shown.back().caption, c.caption);
            EXPECT_EQ(shown.back().text, c.text);
        } else {
            EXPECT_EQ(shown.size(), boxes);
        }
        const std::string written = Log().substr(logBefore.size());
        if (c.line) {
            EXPECT_NE(written.find(c.line), std::string::npos) << written;
        } else {
            EXPECT_EQ(written, "");
        }
        EXPECT_EQ(written.find("Engine has completed") != std::string::npos, c.ending == TRunEnding::Completed)
            << written;
    }
    problem.ClearWorkerError();
    problem.m_runRecord.timeLimitCut.store(0);
    problem.m_ctl.m_bStopRequested.store(0);
    SetGuiLogPath(kGuiLogFileName);
}

// A solving thread the system refuses leaves the problem unmarked and idle, with the error box;
// the next start works.
TEST_F(SolveCommandTest, AThreadThatCannotStartUnmarksTheProblem)
{
    StartWith(ProblemEntry(1, kMateInTwo));
    TChessProblem& problem = *CurrentProblemPtr();
    const platform::TThreadStartGate previous = platform::SetThreadStartGate([](size_t) { return false; });
    ExecuteCommand(140);
    platform::SetThreadStartGate(previous);
    EXPECT_FALSE(IsCurrentProblemRunning());
    EXPECT_EQ(SolvingThreadCount(), 0u);
    EXPECT_EQ(problem.m_ctl.m_bIdle.load(), 1);
    EXPECT_TRUE(HasBox("An error occurred", ""));
    ExecuteCommand(140);
    EXPECT_TRUE(IsCurrentProblemRunning());
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    EXPECT_EQ(StatusText().rfind("Qd1-d6 (", 0), 0u) << StatusText();
}

// A #11 that keeps the search busy: Black's queen checks and guards, so no key ends it early and
// the nodes report their line every half second until the solve is stopped.
constexpr const char* kLongSearch = "8/8/8/k7/8/1K6/1Q6/7q";

// The mouse held over the last ply of a running solve's line: a report copies the candidates
// of the node that chose that ply, read from the live search, each a move of the side that made
// the ply. (The root keeps its own list, so the first ply of a line has none to show.)
TEST_F(SolveCommandTest, HoveredPlyOfARunningSolveShowsItsCandidates)
{
    StartWith(std::string("1 #11\n{\n\tDescription: problem 1\n\tFEN: ") + kLongSearch + "\n}\n");
    ExecuteCommand(140);
    std::vector<TMove> candidates;
    std::array<uint8_t, 64> before{};
    bool whiteMoved = false;
    // A status text drops the hover, so it is taken again while a line shows. The line and the
    // copy are read under one lock: a report rebuilds both.
    const bool copied = WaitFor([&] {
        std::lock_guard guard(DisplayLock);
        if (WindowState().panel.hoverIndex == -1 && CurrentLine.size() >= 2)
            WindowState().panel.hoverIndex = static_cast<int16_t>(CurrentLine.size() - 1);
        if (WindowState().panel.hoverIndex < 1 ||
            static_cast<size_t>(WindowState().panel.hoverIndex) >= CurrentLine.size())
            return false;
        candidates = HoveredCandidates();
        std::memcpy(before.data(), CurrentLine[WindowState().panel.hoverIndex - 1].m_aucSquares, 64);
        whiteMoved = CurrentLine[WindowState().panel.hoverIndex].m_usDepth % 2 == 1;
        return !candidates.empty();
    });
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    {
        std::lock_guard guard(DisplayLock);
        WindowState().panel.hoverIndex = -1;
    }
    ASSERT_TRUE(copied) << "no report copied the hovered ply's candidates; " << StatusText();
    for (const TMove& move : candidates) {
        ASSERT_LT(move.from, 64);
        const uint8_t man = before[move.from];
        if (whiteMoved)
            EXPECT_TRUE(man == WHITE_KING || man == WHITE_QUEEN) << int(move.from) << "-" << int(move.to);
        else
            EXPECT_TRUE(man == BLACK_KING || man == BLACK_QUEEN) << int(move.from) << "-" << int(move.to);
    }
}

// Ctrl+Shift+G and Down during a solve of problem 1, keys sent where the focus is: each step
// goes to its problem without the question of leaving a running solve, the problem list keeps
// the focus, and the solve goes on in the background. Its thread count is fixed: on a machine
// with few cores the engine may ask for another one once the walk takes long enough.
TEST_F(SolveCommandTest, WalkingTheProblemListLeavesTheSolveRunning)
{
    MainWindow* window = StartWith(std::string("1 #11 THREADS 2\n{\n\tDescription: problem 1\n\tFEN: ") + kLongSearch +
        "\n}\n" + ProblemEntry(2, kMateInTwo) + ProblemEntry(3, kMateInTwo));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    TChessProblem& solved = *CurrentProblemPtr();
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_F5);
    ASSERT_TRUE(IsCurrentProblemRunning());
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    const QPointer<QComboBox> box = qobject_cast<QComboBox*>(InPlaceEditors().problemList.widget.data());
    ASSERT_NE(box, nullptr);
    for (const uint32_t number : {2u, 3u}) {
        SCOPED_TRACE(number);
        // A key with nowhere to go would stop the test program.
        ASSERT_EQ(QApplication::focusWidget(), box.data());
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Down);
        EXPECT_EQ(CurrentProblemPtr()->m_nNumber, number);
        EXPECT_TRUE(prompt->Boxes().empty()) << prompt->Boxes()[0].text;
        ASSERT_FALSE(box.isNull());
        EXPECT_EQ(InPlaceEditors().problemList.widget.data(), box.data());
        EXPECT_TRUE(IsProblemRunning(1, false));
        EXPECT_FALSE(solved.m_ctl.IsStopAll());
    }
    // The solve ends only when stopped.
    solved.m_ctl.m_bStopRequested.store(1);
    solved.m_ctl.StopAll();
    ASSERT_TRUE(WaitFor(NoSolveRuns));
}

namespace {

// The dialog's fields as the options stand, with every solve option the dialog edits changed.
TOptionsEntries ChangedOptionsEntries()
{
    TOptionsEntries entries;
    entries.threads = std::to_string(ThreadsPerLevel);
    entries.levels = std::to_string(MultithreadingLevels);
    entries.schedulerLevels = SchedulerLevels == 2 ? "3" : "2";
    entries.tablebaseLevels = std::to_string(LichessLevels);
    entries.tempRegRatio = std::to_string(MaxMemRatioForTempReg);
    entries.precalcRatio = MaxMemRatioForPrecalculatedData == 0 ? "20" : "0";
    entries.quickMode = QuickMode == 0;
    entries.customScheduler = CustomScheduler == 0;
    entries.mainVariantAsSortIndications = UseMainVariantAsSortIndications == 0;
    entries.clearRegister = ClearRegisterOnStartSolving == 0;
    entries.promptHeuristics = PromptHeuristics != 0;
    entries.showMainVariant = ShowMainVariant != 0;
    entries.logMoves = LogMoves != 0;
    entries.trayNever = MinimizeToTray == 0;
    entries.trayAlways = MinimizeToTray == 1;
    entries.warnNone = WarnAboutSecondInstanceOfProgram == 0;
    entries.warnBox = WarnAboutSecondInstanceOfProgram >= 2;
    entries.manualEngineControl = EnableManualEngineControl != 0;
    return entries;
}

// What the root workers of the running solve read when they start.
std::mutex WorkerOptionsLock;
std::vector<TSolveOptions> WorkerOptions;
std::atomic<TChessProblem*> ObservedProblem{nullptr};

bool NoteWorkerOptions(uint8_t)
{
    if (const TChessProblem* problem = ObservedProblem.load()) {
        std::lock_guard lock(WorkerOptionsLock);
        WorkerOptions.push_back(problem->Options());
    }
    return true;
}

std::vector<TSolveOptions> TakeWorkerOptions()
{
    std::lock_guard lock(WorkerOptionsLock);
    return std::exchange(WorkerOptions, {});
}

}  // namespace

// The options dialog's OK while a solve runs, on the GUI thread as the dialog gives it: the
// running solve keeps the copy it took at its start, whose workers read it; the next solve takes
// the new values.
TEST_F(SolveCommandTest, OptionsChangedDuringASolveHoldFromTheNextSolve)
{
    StartWith(std::string("1 #11 THREADS 2\n{\n\tDescription: problem 1\n\tFEN: ") + kLongSearch + "\n}\n");
    TChessProblem& problem = *CurrentProblemPtr();
    ObservedProblem.store(&problem);
    TakeWorkerOptions();
    const TRootWorkerStartGate previous = SetRootWorkerStartGate(&NoteWorkerOptions);
    const TSolveOptions before = CurrentSolveOptions();

    ExecuteCommand(140);
    ASSERT_TRUE(WaitFor([] {
        std::lock_guard lock(WorkerOptionsLock);
        return !WorkerOptions.empty();
    }));
    bool threadsChanged = false;
    ASSERT_TRUE(ApplyOptionsFields(ChangedOptionsEntries(), threadsChanged, nullptr));
    const TSolveOptions after = CurrentSolveOptions();
    ASSERT_NE(after, before);
    EXPECT_EQ(problem.Options(), before);
    // The search goes on for a while under the new globals.
    RunEvents(300);
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    EXPECT_EQ(problem.Options(), before);
    for (const TSolveOptions& seen : TakeWorkerOptions())
        EXPECT_EQ(seen, before);

    ExecuteCommand(140);
    ASSERT_TRUE(WaitFor([] {
        std::lock_guard lock(WorkerOptionsLock);
        return !WorkerOptions.empty();
    }));
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    SetRootWorkerStartGate(previous);
    ObservedProblem.store(nullptr);
    EXPECT_EQ(problem.Options(), after);
    for (const TSolveOptions& seen : TakeWorkerOptions())
        EXPECT_EQ(seen, after);
}

namespace {

std::atomic<TChessProblem*> FailingProblem{nullptr};

// Lets every root worker start; the first one's start raises the problem's worker error, as a
// worker that failed would.
bool FailFirstWorker(uint8_t index)
{
    if (TChessProblem* problem = FailingProblem.load(); problem && index == 0)
        RaiseWorkerError(problem, "scripted worker failure");
    return true;
}

}  // namespace

// A solve whose worker failed ends as a failed solve does, with the error and its message (the
// problem is still shown: "An error occurred"), not with a result.
TEST_F(SolveCommandTest, AWorkerFailureEndsTheSolveWithTheErrorBox)
{
    StartWith(ProblemEntry(1, kMateInTwo, " THREADS 2"));
    TChessProblem& problem = *CurrentProblemPtr();
    FailingProblem.store(&problem);
    const TRootWorkerStartGate previous = SetRootWorkerStartGate(&FailFirstWorker);
    ExecuteCommand(140);
    const bool ended = WaitFor(NoSolveRuns);
    SetRootWorkerStartGate(previous);
    FailingProblem.store(nullptr);
    ASSERT_TRUE(ended);
    ASSERT_EQ(problem.m_bWorkerError.load(), 1) << "the solve started no root worker";
    EXPECT_TRUE(HasBox("An error occurred", "scripted worker failure"));
    EXPECT_FALSE(HasBox("Mate search result", ""));
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(Log().find("Engine has completed"), std::string::npos) << Log();
    EXPECT_FALSE(IsCurrentProblemRunning());
    EXPECT_EQ(problem.m_ctl.m_bIdle.load(), 1);
    // The next run starts without the last run's error.
    ExecuteCommand(140);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    EXPECT_EQ(StatusText().rfind("Qd1-d6 (", 0), 0u) << StatusText();
}

TEST_F(SolveCommandTest, AMiddleClickOnStartSolvesAndShowsTheMainVariant)
{
    MainWindow* window = StartWith(ProblemEntry(1, kMateInTwo));
    QWidget* view = window->View();
    // A middle click elsewhere does nothing.
    QTest::mouseRelease(view, Qt::MiddleButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_FALSE(IsCurrentProblemRunning());
    QTest::mouseRelease(view, Qt::MiddleButton, Qt::NoModifier, QPoint(30, 480));
    EXPECT_TRUE(IsCurrentProblemRunning());
    EXPECT_EQ(MainVariantShowState.load(), 1);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    MainVariantShowState = 0;
}
