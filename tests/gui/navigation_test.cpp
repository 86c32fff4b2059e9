// Moving between problems and closing the window: the wrap of the previous problem, the offer
// of a new problem after the last, a solve left running in the background, a number that no
// problem has, and closing while a solve runs.

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/make_move.h"
#include "board/move_text.h"
#include "forwarding_shell_view.h"
#include "globreg/global_register.h"
#include "gui/collection_files.h"
#include "gui/commands.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/navigation.h"
#include "gui/problem_search_dialog.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "held_display.h"
#include "heuristics/heuristic_flags.h"
#include "moment_hold.h"
#include "platform/thread.h"
#include "program_fixture.h"
#include "scripted_chooser.h"
#include "search/search_control.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

using platform::PromptAnswer;

// A mate in five that keeps the search busy for a while.
constexpr const char* kLongSolve = "1K6/8/3k4/1PN5/2pp4/8/2Q5/8";
// A mate in six solved on one thread, so that its first moves come in the same order in every
// run: its first keys are listed within a second, its other first moves take many seconds more.
constexpr const char* kEarlyKeys = "1K6/8/3k4/1PN5/2pp4/7N/2Q5/8";
constexpr int kEarlyKeysMoves = 6;
constexpr const char* kOneThread = " THREADS 1";
// A mate in two with two keys.
constexpr const char* kTwoKeys = "8/6P1/1K2Q3/8/k7/B7/8/8";
// A mate in two with the one key Qd1-d6.
constexpr const char* kOneKey = "1K2k2r/8/8/8/N1Q5/8/8/3Q4";

class NavigationTest : public ProgramFixture {
protected:
    // Starts the program on `count` problems, problem 1 with `firstFen` as a #`firstMoves`, its
    // header ending in `firstKeywords`; the window's questions get `answers` in turn.
    MainWindow* StartOn(int count, std::deque<PromptAnswer> answers = {}, const char* firstFen = nullptr,
        int firstMoves = 2, const char* firstKeywords = "")
    {
        prompt.reset();
        prompt = std::make_unique<ScriptedPrompt>(std::move(answers));
        std::string text = "UTF-8\n";
        for (int i = 1; i <= count; ++i) {
            const bool first = i == 1 && firstFen;
            text += std::to_string(i) + " #" + std::to_string(first ? firstMoves : 2) + (first ? firstKeywords : "") +
                "\n{\n\tDescription: problem " + std::to_string(i) +
                "\n\tFEN: " + (first ? firstFen : "6k1/5ppp/8/8/8/8/8/R5K1") + "\n}\n";
        }
        MainWindow* window = Start(scratch->Write("problems.cp", text));
        RunEvents(50);
        return window;
    }
    static uint32_t Shown() { return CurrentProblemPtr() ? CurrentProblemPtr()->m_nNumber : 0; }
    bool HasBox(const std::string& caption, const std::string& text) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.caption == caption && box.text.rfind(text, 0) == 0)
                return true;
        return false;
    }
    static bool NoThreads() { return SolvingThreadCount() == 0 && !IsAnyProblemRunning(); }
    // The problem search by a heuristic, as its dialog runs it.
    static void SearchByHeuristics()
    {
        TProblemSearchCriteria criteria;
        criteria.m_nHeuristic = SH_DONTLETKINGOUTOFBAND;
        ProblemSearchState().running.store(true);
        RunProblemSearch(criteria);
        ProblemSearchState().running.store(false);
    }
};

TEST_F(NavigationTest, PreviousFromTheFirstShowsTheLast)
{
    StartOn(3);
    ASSERT_EQ(Shown(), 1u);
    ExecuteCommand(146);
    EXPECT_EQ(Shown(), 3u);
    EXPECT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    ExecuteCommand(146);
    EXPECT_EQ(Shown(), 2u);
    ExecuteCommand(159);
    EXPECT_EQ(Shown(), 1u);
    ExecuteCommand(160);
    EXPECT_EQ(Shown(), 3u);
    EXPECT_TRUE(prompt->Boxes().empty());
}

TEST_F(NavigationTest, NextFromTheLastOffersANewProblem)
{
    StartOn(2, {PromptAnswer::No, PromptAnswer::Yes});
    ExecuteCommand(145);
    ASSERT_EQ(Shown(), 2u);
    ExecuteCommand(145);
    EXPECT_TRUE(HasBox("Question", "This is the last problem.\nDo you want to create a new one?"));
    EXPECT_EQ(Shown(), 2u);
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 2u);
    // Yes makes problem 3 with the two kings, in position setting.
    ExecuteCommand(145);
    ASSERT_EQ(Shown(), 3u);
    const TChessboard& start = *CurrentProblemPtr()->m_pStartBoard;
    EXPECT_EQ(start.squares[MakeSquare(4, 0)], WHITE_KING);
    EXPECT_EQ(start.squares[MakeSquare(4, 7)], BLACK_KING);
    EXPECT_TRUE(WindowState().board.positionSettingMode);
}

TEST_F(NavigationTest, ANumberNoProblemHasChangesNothing)
{
    StartOn(3);
    ExecuteCommand(146);
    ASSERT_EQ(Shown(), 3u);
    for (const int64_t target : {0, 4, 99, -5}) {
        SCOPED_TRACE(target);
        GoToProblem(target, true, true, 1);
        EXPECT_EQ(Shown(), 3u);
        EXPECT_NE(CurrentProblem, OpenCollection().m_mapProblems.end());
    }
    GoToProblem(2, true, true, 1);
    EXPECT_EQ(Shown(), 2u);
}

// Only the problem the window shows holds the node stack of an analysis: the problem left gives
// it back, unless its line of moves lives there.
TEST_F(NavigationTest, OnlyTheShownProblemHoldsAnalysisData)
{
    MainWindow* window = StartOn(3);
    auto hasData = [](uint32_t number) {
        return OpenCollection().m_mapProblems.at(number)->m_pStartBoard->analysisData != nullptr;
    };
    ASSERT_EQ(Shown(), 1u);
    EXPECT_TRUE(hasData(1));
    EXPECT_FALSE(hasData(2));
    EXPECT_FALSE(hasData(3));
    QTest::keyClick(window, Qt::Key_Right);
    ASSERT_EQ(Shown(), 2u);
    EXPECT_FALSE(hasData(1));
    EXPECT_TRUE(hasData(2));
    // A move played on problem 2 is shown again when the window comes back to it.
    TChessProblem& played = *CurrentProblemPtr();
    TChessboard& child = NextNodeSlot(*played.m_pStartBoard);
    TMove move = MakeMove(Sq("a1"), Sq("a2"));
    ASSERT_NE(MakeWhiteMoveQuickGui(child, move), 0);
    ShowBoardNode(&child, false);
    QTest::keyClick(window, Qt::Key_Right);
    ASSERT_EQ(Shown(), 3u);
    EXPECT_TRUE(hasData(2));
    EXPECT_TRUE(hasData(3));
    QTest::keyClick(window, Qt::Key_Left);
    ASSERT_EQ(Shown(), 2u);
    EXPECT_EQ(DisplayedBoard, &child);
    EXPECT_FALSE(hasData(3));
    // A solve gives the problem its data again; it is solved and shown again like any other.
    QTest::keyClick(window, Qt::Key_Left);
    ASSERT_EQ(Shown(), 1u);
    ExecuteCommand(140);
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    EXPECT_TRUE(hasData(1));
}

// The other ways to show another problem give the one left back too: a new game from the
// initial position.
TEST_F(NavigationTest, ANewGameGivesTheProblemLeftItsDataBack)
{
    StartOn(2);
    TChessProblem& left = *CurrentProblemPtr();
    ASSERT_NE(left.m_pStartBoard->analysisData, nullptr);
    ExecuteCommand(166);
    ASSERT_EQ(Shown(), 3u);
    EXPECT_EQ(CurrentProblemPtr()->m_byType, PT_NOSTIPULATION);
    EXPECT_EQ(left.m_pStartBoard->analysisData, nullptr);
}

// A node that a thread hands over for a problem the window has left is not shown: that
// problem's data may be given back at any time, and the window would read freed boards.
TEST_F(NavigationTest, ANodePostedForAProblemLeftIsNotShown)
{
    MainWindow* window = StartOn(2);
    TChessProblem& left = *CurrentProblemPtr();
    QTest::keyClick(window, Qt::Key_Right);
    ASSERT_EQ(Shown(), 2u);
    const TChessboard* shown = DisplayedBoard;
    TChessboard& node = NextNodeSlot(*left.PrepareAnalysisData());
    TMove move = MakeMove(Sq("a1"), Sq("a2"));
    ASSERT_NE(MakeWhiteMoveQuickGui(node, move), 0);
    platform::StartOwnThread([&node] { ShowBoardNode(&node, false); })->Join();
    RunEvents(50);
    EXPECT_EQ(DisplayedBoard, shown);
    EXPECT_EQ(left.m_pCurrentBoard, left.m_pStartBoard);
    // The search by heuristics gives back the problems not shown; the window still paints.
    SearchByHeuristics();
    EXPECT_EQ(left.m_pStartBoard->analysisData, nullptr);
    window->grab();
    EXPECT_EQ(DisplayedBoard, shown);
}

TEST_F(NavigationTest, LeavingARunningSolveWithNoLetsItEndInTheBackground)
{
    StartOn(2, {PromptAnswer::No}, kLongSolve, 5);
    TChessProblem& solved = *CurrentProblemPtr();
    ExecuteCommand(140);
    ASSERT_TRUE(IsCurrentProblemRunning());
    ExecuteCommand(145);
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending. Do you want to stop this task?"));
    EXPECT_EQ(Shown(), 2u);
    EXPECT_TRUE(IsProblemRunning(1, false));
    // The solve would end on its own: here a stop shortens the wait, and a stopped run does not
    // claim to have completed.
    solved.m_ctl.m_bStopRequested.store(1);
    solved.m_ctl.StopAll();
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    EXPECT_FALSE(HasBox("Thread solving problem 1 completed successfully.", ""));
    EXPECT_EQ(Shown(), 2u);
}

TEST_F(NavigationTest, LeavingARunningSolveWithYesStopsIt)
{
    StartOn(2, {PromptAnswer::Yes}, kLongSolve, 5);
    TChessProblem& solved = *CurrentProblemPtr();
    ExecuteCommand(145);
    ASSERT_EQ(Shown(), 2u);
    ExecuteCommand(146);
    ExecuteCommand(140);
    ExecuteCommand(145);
    EXPECT_EQ(Shown(), 2u);
    EXPECT_EQ(solved.m_ctl.m_bIdle.load(), 1);
    EXPECT_FALSE(IsProblemRunning(1, false));
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
}

// A thread's end box, held open on the thread that asks it (the window's own questions pass).
class HeldThreadBox {
public:
    HeldThreadBox(ScriptedPrompt& prompt, std::string caption) : m_strCaption(std::move(caption))
    {
        prompt.OnAsk([this](const ScriptedPrompt::Box& box) {
            if (IsGuiThread() || box.caption.rfind(m_strCaption, 0) != 0)
                return;
            m_bHeld = true;
            while (!m_bReleased)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    bool Held() const { return m_bHeld.load(); }
    void Release() { m_bReleased = true; }

private:
    std::string m_strCaption;
    std::atomic<bool> m_bHeld{false};
    std::atomic<bool> m_bReleased{false};
};

// The window's view with the animations of the solving threads held before they start, until
// released: a thread held there has made its report and not yet shown its move.
class HeldAnimationView final : public ForwardingShellView {
public:
    ~HeldAnimationView() override { Release(); }
    bool Held() const { return m_bHeld.load(); }
    void Release() { m_bReleased = true; }

    TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t ms, TChessboard* parent) override
    {
        if (!IsGuiThread()) {
            m_bHeld = true;
            while (!m_bReleased)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ForwardingShellView::AnimateMoveFrom(board, move, ms, parent);
    }

private:
    std::atomic<bool> m_bHeld{false};
    std::atomic<bool> m_bReleased{false};
};

// A line of problem 1 played by hand: White's move and Black's reply.
struct PlayedLineCase {
    const char* name;
    const char* fen;  // null: StartOn's default mate in two
    int moves;
    const char* keywords;
    const char* white[2];  // from, to
    const char* black[2];
};
void PrintTo(const PlayedLineCase& row, std::ostream* out) { *out << row.name; }
// 1. Kg1-g2 g8-h8 on StartOn's default mate in two.
const PlayedLineCase kKingStepLine = {"MateInTwo", nullptr, 2, "", {"g1", "g2"}, {"g8", "h8"}};

// Makes the line's two moves below problem 1's start board, shows neither, and answers the board
// after White's move; Black's reply is made below it in `reply`.
TChessboard& MakePlayedLine(TChessProblem& problem, const PlayedLineCase& line, TChessboard*& reply)
{
    TChessboard& white = NextNodeSlot(*problem.m_pStartBoard);
    TMove first = MakeMove(Sq(line.white[0]), Sq(line.white[1]));
    EXPECT_NE(MakeWhiteMoveQuickGui(white, first), 0);
    TChessboard& black = NextNodeSlot(white);
    TMove second = MakeMove(Sq(line.black[0]), Sq(line.black[1]));
    EXPECT_EQ(MakeBlackMoveNoMinorPieceCuts(black, second), kMoveMade);
    reply = &black;
    return white;
}

// A problem the window has left gives its analysis data back once its last thread has ended,
// unless the key the thread played there is its line now.
void ExpectDataGivenBackOrKeyLine(uint32_t number)
{
    const TChessProblem& left = *OpenCollection().m_mapProblems.at(number);
    EXPECT_NE(&left, CurrentProblemPtr());
    EXPECT_NE(DisplayedBoard->problem, &left);
    if (left.m_pCurrentBoard == left.m_pStartBoard)
        EXPECT_EQ(left.m_pStartBoard->analysisData, nullptr);
    else
        EXPECT_NE(left.m_pStartBoard->analysisData, nullptr);
}

// Yes to stopping the solve as the window leaves the problem: the thread goes on with its
// reports (the threat, the key played) on the start board's data, which stay until it ends.
struct LeaveWithYesCase {
    const char* name;
    uint16_t command;
    uint32_t shownAfter;
};
const LeaveWithYesCase kLeaveWithYesCases[] = {
    {"NextProblem", 145, 2},
    {"NewProblem", 147, 3},
};
class LeaveWithYesTest : public NavigationTest, public testing::WithParamInterface<LeaveWithYesCase> {};

TEST_P(LeaveWithYesTest, OnceAKeyIsListedTheThreadKeepsItsBoards)
{
    StartOn(2, {PromptAnswer::Yes}, kEarlyKeys, kEarlyKeysMoves, kOneThread);
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([] { return !SolutionsSoFarText(1).empty(); }, 120000));
    ASSERT_TRUE(IsCurrentProblemRunning());
    ExecuteCommand(GetParam().command);
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending. Do you want to stop this task?"));
    ASSERT_EQ(Shown(), GetParam().shownAfter);
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    ExpectDataGivenBackOrKeyLine(1);
}

INSTANTIATE_TEST_SUITE_P(Commands, LeaveWithYesTest, testing::ValuesIn(kLeaveWithYesCases),
    [](const testing::TestParamInfo<LeaveWithYesCase>& row) { return std::string(row.param.name); });

// The keys a solve of problem `number` has listed so far, as the strip names them.
std::vector<std::string> ListedKeys(uint32_t number)
{
    std::string text = SolutionsSoFarText(number);
    const std::string head = "Solutions found so far: ";
    if (text.rfind(head, 0) == 0)
        text.erase(0, head.size());
    std::vector<std::string> keys;
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find(", ", from), text.size());
        keys.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return keys;
}

// Yes to stopping the solve as the window leaves its problem: the stopped thread reports to its
// own problem alone, whenever the window moves. Nothing of it comes over the problem shown next:
// no box, no status text, no key animated; its first key is the problem's line (shown again
// when the window comes back, and taken back into the redo list), and the GUI log says the engine
// stopped.
struct LeftByStopCase {
    const char* name;
    size_t listed;  // keys listed before leaving
    Qt::Key key;    // the leaving key, with Ctrl when `control`
    bool control;
    std::deque<PromptAnswer> answers;
    const char* status;  // the status line of the problem shown next
    bool backToProblem;  // problem 1 is still there to come back to
};
const LeftByStopCase kLeftByStopCases[] = {
    {"OneKeyNext", 1, Qt::Key_Right, false, {PromptAnswer::Yes}, "", true},
    {"TwoKeysNext", 2, Qt::Key_Right, false, {PromptAnswer::Yes}, "", true},
    // Coming back from the new problem drops it: No to saving it.
    {"OneKeyNewProblem", 1, Qt::Key_N, true, {PromptAnswer::Yes, PromptAnswer::No}, "", true},
    {"TwoKeysNewProblem", 2, Qt::Key_N, true, {PromptAnswer::Yes, PromptAnswer::No}, "", true},
    {"OneKeyOpenFile", 1, Qt::Key_O, true, {PromptAnswer::Yes}, "The opened file contains 1 chess problem(s)", false},
    {"TwoKeysOpenFile", 2, Qt::Key_O, true, {PromptAnswer::Yes}, "The opened file contains 1 chess problem(s)", false},
};
void PrintTo(const LeftByStopCase& row, std::ostream* out) { *out << row.name; }
class LeftByStopTest : public NavigationTest, public testing::WithParamInterface<LeftByStopCase> {};

TEST_P(LeftByStopTest, TheStoppedSolveReportsToItsOwnProblemOnly)
{
    const LeftByStopCase& c = GetParam();
    MainWindow* window = StartOn(2, c.answers, kEarlyKeys, kEarlyKeysMoves, kOneThread);
    ScriptedChooser chooser({scratch->Write("other.cp", "UTF-8\n" + ProblemEntry(1, kTwoKeys))});
    TChessProblem& left = *CurrentProblemPtr();
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([&c] { return ListedKeys(1).size() >= c.listed; }, 120000));
    ASSERT_TRUE(IsCurrentProblemRunning());
    // The first of them is the key the solve gives (the list goes when the solve ends).
    const std::vector<std::string> keys = ListedKeys(1);
    QTest::keyClick(window, c.key, c.control ? Qt::ControlModifier : Qt::NoModifier);
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    RunEvents(100);

    if (c.backToProblem) {
        EXPECT_NE(CurrentProblemPtr(), &left);
    }
    EXPECT_FALSE(HasBox("Mate search result", ""));
    EXPECT_FALSE(HasBox("Thread solving problem 1", ""));
    EXPECT_EQ(StatusText(), c.status);
    const std::string log = ScratchDir::Read(scratch->File("zeduzEDI.log"));
    EXPECT_NE(log.find(": Engine stopped: " + keys.front()), std::string::npos) << log;
    // No threat was searched for a window that has moved on.
    EXPECT_EQ(log.find("threat: "), std::string::npos) << log;
    if (!c.backToProblem) {
        EXPECT_EQ(std::filesystem::path(OpenCollection().m_wsPath).filename(), "other.cp");
        return;
    }
    // The first key is the problem's line.
    const TChessboard& start = *left.m_pStartBoard;
    const TChessboard* after = left.m_pCurrentBoard;
    ASSERT_NE(after, &start);
    ASSERT_EQ(after->parent, &start);
    const TMove key = after->lastMove;
    EXPECT_EQ(FormatMove(key, start.squares[key.from], start.squares[key.to] != 0), keys.front());
    ASSERT_TRUE(GoToProblem(1, true, true, 1));
    ASSERT_EQ(CurrentProblemPtr(), &left);
    EXPECT_EQ(DisplayedBoard, after);
    ExecuteCommand(150);
    EXPECT_EQ(DisplayedBoard, &start);
    ASSERT_EQ(ViewState().redoList[1].size(), 1u);
    EXPECT_TRUE(ViewState().redoList[1].back().move.Equals(key));
}

INSTANTIATE_TEST_SUITE_P(Commands, LeftByStopTest, testing::ValuesIn(kLeftByStopCases),
    [](const testing::TestParamInfo<LeftByStopCase>& row) { return std::string(row.param.name); });

// Yes to stopping the solve as the window leaves, then Cancel to the save question or in the Open
// dialog: the window stays on the problem, whose stopped solve shows its first key on the board and
// the report a Stop gives: the status line with its keys and the box of several keys.
struct StayAfterYesCase {
    const char* name;
    bool changed;  // the problem is changed, so that leaving asks to save it
    Qt::Key key;   // the leaving key, with Ctrl when `control`
    bool control;
    std::deque<PromptAnswer> answers;
};
const StayAfterYesCase kStayAfterYesCases[] = {
    {"SaveQuestionCancelled", true, Qt::Key_Right, false, {PromptAnswer::Yes, PromptAnswer::Cancel}},
    {"OpenDialogCancelled", false, Qt::Key_O, true, {PromptAnswer::Yes}},
};
void PrintTo(const StayAfterYesCase& row, std::ostream* out) { *out << row.name; }
class StayAfterYesTest : public NavigationTest, public testing::WithParamInterface<StayAfterYesCase> {};

TEST_P(StayAfterYesTest, ShowsTheStoppedSolvesReport)
{
    const StayAfterYesCase& c = GetParam();
    MainWindow* window = StartOn(2, c.answers, kEarlyKeys, kEarlyKeysMoves, kOneThread);
    ScriptedChooser chooser({});
    TChessProblem& solved = *CurrentProblemPtr();
    if (c.changed) {
        solved.m_wsDescription = "edited";
        ASSERT_TRUE(IsProblemModified());
    }
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([] { return ListedKeys(1).size() >= 2; }, 120000));
    const std::vector<std::string> keys = ListedKeys(1);
    QTest::keyClick(window, c.key, c.control ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(chooser.filters.size(), c.control ? 1u : 0u);
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    RunEvents(100);
    EXPECT_EQ(CurrentProblemPtr(), &solved);
    const std::string status = StatusText();
    EXPECT_EQ(status.rfind("Analysis stopped by user: " + keys.front(), 0), 0u) << status;
    EXPECT_TRUE(HasBox("Mate search result", "More than one solution found: "));
    EXPECT_NE(solved.m_pCurrentBoard, solved.m_pStartBoard);
    EXPECT_EQ(DisplayedBoard, solved.m_pCurrentBoard);
    EXPECT_FALSE(IsCurrentProblemRunning());
}

INSTANTIATE_TEST_SUITE_P(Commands, StayAfterYesTest, testing::ValuesIn(kStayAfterYesCases),
    [](const testing::TestParamInfo<StayAfterYesCase>& row) { return std::string(row.param.name); });

// The solve ends its search while the question of leaving is open: its report waits for the
// answer, so no box of it comes under the question. The Yes ends only what still goes: the run had
// completed, and a save question is still to come, so it is told at the window as completed, with
// its keys and its box, before that question; the Cancel to it keeps the window there.
TEST_F(NavigationTest, ASolveEndingUnderTheQuestionWaitsForTheAnswer)
{
    StartOn(2, {PromptAnswer::Yes, PromptAnswer::Ok, PromptAnswer::Cancel}, kTwoKeys, 2);
    CurrentProblemPtr()->m_wsDescription = "edited";
    ASSERT_TRUE(IsProblemModified());
    prompt->OnAsk([](const ScriptedPrompt::Box& box) {
        // The question stays open, the window's events running, until the solve's report waits
        // for its answer.
        if (IsGuiThread() && box.caption == "Navigation between problems") {
            ASSERT_TRUE(WaitFor([] { return RunsWaitingForAnswer() == 1; }));
        }
    });
    ExecuteCommand(141);
    ExecuteCommand(145);
    ASSERT_TRUE(WaitFor(NoThreads));
    RunEvents(100);
    const std::vector<ScriptedPrompt::Box> boxes = prompt->Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Navigation between problems");
    EXPECT_EQ(boxes[1].caption, "Mate search result");
    EXPECT_EQ(boxes[1].text, "More than one solution found: 2");
    EXPECT_EQ(boxes[2].text.rfind("There are changes in the current problem.", 0), 0u);
    EXPECT_EQ(Shown(), 1u);
    EXPECT_NE(StatusText().rfind(kAnalysisStoppedText, 0), 0u) << StatusText();
    EXPECT_NE(StatusText().find(" sec.)"), std::string::npos) << StatusText();
    const std::string log = ScratchDir::Read(scratch->File("zeduzEDI.log"));
    EXPECT_EQ(log.find(": Engine stopped: "), std::string::npos) << log;
    EXPECT_NE(log.find(": Engine has completed: "), std::string::npos) << log;
}

// The Stop command while the user stays on the problem reports as before: the status line with
// the keys and the first key's threat, the box of several keys, and the key played.
TEST_F(NavigationTest, AStopWhileStayingShowsTheStatusTheThreatAndTheBox)
{
    StartOn(2, {}, kEarlyKeys, kEarlyKeysMoves, kOneThread);
    TChessProblem& solved = *CurrentProblemPtr();
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([] { return ListedKeys(1).size() >= 2; }, 120000));
    const std::vector<std::string> keys = ListedKeys(1);
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    const std::string status = StatusText();
    EXPECT_EQ(status.rfind("Analysis stopped by user: " + keys.front(), 0), 0u) << status;
    EXPECT_NE(status.find("; threat: "), std::string::npos) << status;
    EXPECT_TRUE(HasBox("Mate search result", "More than one solution found: "));
    EXPECT_EQ(Shown(), 1u);
    EXPECT_NE(solved.m_pCurrentBoard, solved.m_pStartBoard);
    EXPECT_EQ(DisplayedBoard, solved.m_pCurrentBoard);
}

// White's analysis plays its key while the window goes to the next problem (No to stopping it,
// which is asked: the run is marked until its key is played): the key stays on its own problem,
// and the redo list of the problem shown next keeps its move.
TEST_F(NavigationTest, AnAnalysisKeyLeavesTheNextProblemsRedoListAlone)
{
    MainWindow* window = StartOn(2, {PromptAnswer::No});
    // Problem 2 has a move to redo.
    QTest::keyClick(window, Qt::Key_Right);
    ASSERT_EQ(Shown(), 2u);
    TChessboard& moved = NextNodeSlot(*CurrentProblemPtr()->m_pStartBoard);
    TMove rookUp = MakeMove(Sq("a1"), Sq("a2"));
    ASSERT_NE(MakeWhiteMoveQuickGui(moved, rookUp), 0);
    ShowBoardNode(&moved, false);
    ExecuteCommand(150);
    ASSERT_EQ(ViewState().redoList[2].size(), 1u);
    // Problem 1 one half-move from mate: 1. Kg2 Kh8, and Ra8 mates.
    QTest::keyClick(window, Qt::Key_Left);
    ASSERT_EQ(Shown(), 1u);
    TChessProblem& analysed = *CurrentProblemPtr();
    TChessboard& white = NextNodeSlot(*analysed.m_pStartBoard);
    TMove king = MakeMove(Sq("g1"), Sq("g2"));
    ASSERT_NE(MakeWhiteMoveQuickGui(white, king), 0);
    TChessboard& black = NextNodeSlot(white);
    TMove reply = MakeMove(Sq("g8"), Sq("h8"));
    ASSERT_EQ(MakeBlackMoveNoMinorPieceCuts(black, reply), kMoveMade);
    ShowBoardNode(&black, false);
    ASSERT_EQ(black.halfMovesLeft, 1);
    ExecuteCommand(140);
    // The key's square lights up: the window moves on.
    ASSERT_TRUE(WaitFor([] { return HighlightedSquare.load() == Sq("a1"); }));
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending."));
    ASSERT_EQ(Shown(), 2u);
    ASSERT_TRUE(WaitFor(NoThreads));
    RunEvents(100);
    ASSERT_EQ(ViewState().redoList[2].size(), 1u);
    EXPECT_TRUE(ViewState().redoList[2].back().move.Equals(rookUp));
    // The key is problem 1's line.
    ASSERT_NE(analysed.m_pCurrentBoard, &black);
    EXPECT_EQ(analysed.m_pCurrentBoard->parent, &black);
    EXPECT_EQ(analysed.m_pCurrentBoard->squares[Sq("a8")], WHITE_ROOK);
}

// Black's defence ends after the window has left its problem with No: the defence is the
// problem's own line, and of the line taken back before it nothing is left to redo there.
TEST_F(NavigationTest, ADefenceEndedAwayLeavesARedoListThatFitsItsBoard)
{
    StartOn(2, {PromptAnswer::No});
    TChessProblem& defended = *CurrentProblemPtr();
    TChessboard* black = nullptr;
    TChessboard& white = MakePlayedLine(defended, kKingStepLine, black);
    ShowBoardNode(black, false);
    ExecuteCommand(150);
    ASSERT_EQ(DisplayedBoard, &white);
    ASSERT_EQ(ViewState().redoList[1].size(), 1u);
    {
        // The defence waits for the lock until the window has moved on.
        std::lock_guard held(DisplayLock);
        ExecuteCommand(140);
        ExecuteCommand(145);
    }
    ASSERT_EQ(Shown(), 2u);
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending."));
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    RunEvents(100);
    ASSERT_NE(defended.m_pCurrentBoard, &white);
    EXPECT_EQ(defended.m_pCurrentBoard->parent, &white);
    EXPECT_TRUE(ViewState().redoList[1].empty());
    EXPECT_EQ(StatusText(), "");
}

// The window leaves the problem after the defence has found its problem shown and before its
// animation: its status went to the window while the problem was shown, and its move goes to
// the problem's own line; nothing of it comes over the next problem.
TEST_F(NavigationTest, ADefenceLeftBeforeItsAnimationStaysOnItsOwnLine)
{
    StartOn(2, {PromptAnswer::No});
    TChessProblem& defended = *CurrentProblemPtr();
    TChessboard* black = nullptr;
    TChessboard& white = MakePlayedLine(defended, kKingStepLine, black);
    ShowBoardNode(&white, false);
    HeldAnimationView view;
    ExecuteCommand(140);
    ASSERT_TRUE(WaitFor([&view] { return view.Held(); }));
    EXPECT_NE(StatusText(), "");
    // The run is marked until its move is played: the question comes, and No lets it go on.
    ExecuteCommand(145);
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending."));
    ASSERT_EQ(Shown(), 2u);
    view.Release();
    ASSERT_TRUE(WaitFor(NoThreads));
    RunEvents(100);
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    ASSERT_NE(defended.m_pCurrentBoard, &white);
    EXPECT_EQ(defended.m_pCurrentBoard->parent, &white);
    EXPECT_TRUE(defended.m_pCurrentBoard->IsWhiteToMove());
}

// White's analysis after a stopped solve of the same problem is a run of its own: its report
// does not say that it was stopped.
TEST_F(NavigationTest, AnAnalysisAfterAStoppedSolveIsNotCalledStopped)
{
    StartOn(2, {}, kEarlyKeys, kEarlyKeysMoves, kOneThread);
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([] { return !ListedKeys(1).empty() && !ListedKeys(1).front().empty(); }, 120000));
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    ASSERT_EQ(StatusText().rfind(kAnalysisStoppedText, 0), 0u) << StatusText();
    // Black replies by hand, and White's analysis runs.
    TChessboard& key = *DisplayedBoard;
    ASSERT_FALSE(key.IsWhiteToMove());
    TChessboard& reply = NextNodeSlot(key);
    TMove king = MakeMove(Sq("d6"), Sq("e7"));
    ASSERT_EQ(MakeBlackMoveNoMinorPieceCuts(reply, king), kMoveMade);
    ShowBoardNode(&reply, false);
    ExecuteCommand(140);
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    const std::string status = StatusText();
    EXPECT_FALSE(status.empty());
    EXPECT_NE(status.rfind(kAnalysisStoppedText, 0), 0u) << status;
}

// White's analysis left with No, and the changes of its problem discarded with No: the line it
// analysed is gone, and its key is not made on the start board the problem is back to.
const PlayedLineCase kDiscardedLineCases[] = {
    kKingStepLine,
    {"MateInFive", kLongSolve, 5, "", {"c2", "f5"}, {"c4", "c3"}},
};
class DiscardedLineTest : public NavigationTest, public testing::WithParamInterface<PlayedLineCase> {};

TEST_P(DiscardedLineTest, TakesNoKeyOfTheAnalysis)
{
    const PlayedLineCase& c = GetParam();
    StartOn(2, {PromptAnswer::No, PromptAnswer::No}, c.fen, c.moves, c.keywords);
    TChessProblem& analysed = *CurrentProblemPtr();
    TChessboard* black = nullptr;
    MakePlayedLine(analysed, c, black);
    ShowBoardNode(black, false);
    analysed.m_wsDescription = "edited";
    ASSERT_TRUE(IsProblemModified());
    {
        // The analysis waits for the lock until the window asks to save; the discard stops it
        // and waits for it before the start board is restored.
        std::unique_lock held(DisplayLock);
        prompt->OnAsk([&held](const ScriptedPrompt::Box& box) {
            if (IsGuiThread() && box.caption == "Question" && held.owns_lock())
                held.unlock();
        });
        ExecuteCommand(140);
        ExecuteCommand(145);
    }
    prompt->OnAsk(nullptr);
    ASSERT_EQ(Shown(), 2u);
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending."));
    EXPECT_TRUE(HasBox("Question", "There are changes in the current problem."));
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    RunEvents(100);
    EXPECT_EQ(analysed.m_pCurrentBoard, analysed.m_pStartBoard);
    EXPECT_EQ(StatusText(), "");
}

INSTANTIATE_TEST_SUITE_P(Lines, DiscardedLineTest, testing::ValuesIn(kDiscardedLineCases),
    [](const testing::TestParamInfo<PlayedLineCase>& row) { return std::string(row.param.name); });

// The window leaves a changed problem in a pause of its solve-and-show mode, before the show's
// next analysis: the show ends before the question of saving the changes, and no analysis of the
// problem starts while the question is open, although the show's next step comes meanwhile (the
// box runs the window's events, as a real one does). Nothing of problem 1 comes over problem 2.
struct LeftShowCase {
    const char* name;
    PromptAnswer save;
};
const LeftShowCase kLeftShowCases[] = {
    {"Saved", PromptAnswer::Yes},
    {"Discarded", PromptAnswer::No},
};
void PrintTo(const LeftShowCase& row, std::ostream* out) { *out << row.name; }
class LeftShowTest : public NavigationTest, public testing::WithParamInterface<LeftShowCase> {};

TEST_P(LeftShowTest, StartsNothingWhileTheSaveQuestionIsOpen)
{
    MainWindow* window = StartOn(2, {GetParam().save});
    TChessProblem& shown = *CurrentProblemPtr();
    // The show has played 1. Kg1-g2 g8-h8 and waits for its next analysis.
    TChessboard* black = nullptr;
    MakePlayedLine(shown, kKingStepLine, black);
    ShowBoardNode(black, false);
    shown.m_wsDescription = "edited";
    ASSERT_TRUE(IsProblemModified());
    MainVariantShowState.store(1);
    bool started = false;
    prompt->OnAsk([&started](const ScriptedPrompt::Box& box) {
        if (!IsGuiThread() || box.caption != "Question")
            return;
        PostToGuiThread([] { ContinueMainVariantShow(); });
        WaitFor(
            [&started] {
                started = started || IsProblemRunning(1, false) || SolvingThreadCount() != 0;
                return false;
            },
            300);
    });
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_TRUE(HasBox("Question", "There are changes in the current problem."));
    EXPECT_FALSE(started);
    ASSERT_EQ(Shown(), 2u);
    ASSERT_TRUE(WaitFor(NoThreads));
    RunEvents(100);
    EXPECT_EQ(MainVariantShowState.load(), 0);
    EXPECT_FALSE(HasBox("Thread solving problem 1", ""));
    EXPECT_EQ(StatusText(), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, LeftShowTest, testing::ValuesIn(kLeftShowCases),
    [](const testing::TestParamInfo<LeftShowCase>& row) { return std::string(row.param.name); });

// Leaving a running solve with No: under the next problem the strip shows that problem's own
// (empty) message, not the progress figures and keys of the problem left, which goes on.
struct StripCase {
    const char* name;
    uint16_t command;
};
const StripCase kStripCases[] = {
    {"NextProblem", 145},
    {"LastProblem", 160},
};
void PrintTo(const StripCase& row, std::ostream* out) { *out << row.name; }
class LeftStripTest : public NavigationTest, public testing::WithParamInterface<StripCase> {};

TEST_P(LeftStripTest, TheNextProblemsStripShowsItsOwnMessage)
{
    StartOn(2, {PromptAnswer::No}, kEarlyKeys, kEarlyKeysMoves, kOneThread);
    TChessProblem& solved = *CurrentProblemPtr();
    ExecuteCommand(141);
    // The strip shows the solve's progress and a key.
    ASSERT_TRUE(WaitFor(
        [] {
            std::lock_guard guard(DisplayLock);
            return StatusLine().mode == 0 && !SolutionsSoFarText(1).empty();
        },
        120000));
    ExecuteCommand(GetParam().command);
    ASSERT_EQ(Shown(), 2u);
    EXPECT_TRUE(IsProblemRunning(1, false));
    // The solve left goes on reporting meanwhile.
    RunEvents(1200);
    {
        std::lock_guard guard(DisplayLock);
        EXPECT_EQ(StatusLine().mode, 1);
        EXPECT_EQ(StatusLine().message, "");
    }
    solved.m_ctl.m_bStopRequested.store(1);
    solved.m_ctl.StopAll();
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
}

INSTANTIATE_TEST_SUITE_P(Commands, LeftStripTest, testing::ValuesIn(kStripCases),
    [](const testing::TestParamInfo<StripCase>& row) { return std::string(row.param.name); });

// The key's square of the problem left is not drawn on the next problem's board.
TEST_F(NavigationTest, AChangeOfProblemClearsTheKeysSquare)
{
    MainWindow* window = StartOn(2, {}, kOneKey, 2);
    ExecuteCommand(140);
    // The key is shown, its to-square still lit.
    ASSERT_TRUE(WaitFor([] { return HighlightedSquare.load() == Sq("d6"); }));
    QTest::keyClick(window, Qt::Key_Right);
    ASSERT_EQ(Shown(), 2u);
    EXPECT_EQ(HighlightedSquare.load(), -1);
    ASSERT_TRUE(WaitFor(NoThreads));
}

// Two keys: the box says so while the problem is shown; the window leaves the problem while the
// box is open, and the key is then played on data that are still there, but not shown.
TEST_F(NavigationTest, LeavingWhileTheEndBoxIsOpenKeepsTheThreadsBoards)
{
    StartOn(2, {PromptAnswer::No}, kTwoKeys, 2);
    HeldThreadBox box(*prompt, "Mate search result");
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([&box] { return box.Held(); }));
    // The run is marked until its report is done: the question comes, and No lets it go on.
    ExecuteCommand(145);
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending."));
    ASSERT_EQ(Shown(), 2u);
    box.Release();
    ASSERT_TRUE(WaitFor(NoThreads));
    EXPECT_TRUE(HasBox("Mate search result", "More than one solution found: 2"));
    EXPECT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    ExpectDataGivenBackOrKeyLine(1);
}

// The search by heuristics prepares and gives back every problem not shown: it waits for the
// thread of a solve left running and stopped meanwhile, which still plays its key on its
// problem's boards and is held at its end until the search has begun.
TEST_F(NavigationTest, SearchByHeuristicsAfterAStopWaitsForTheThread)
{
    StartOn(2, {PromptAnswer::No}, kEarlyKeys, kEarlyKeysMoves, kOneThread);
    TChessProblem& solved = *CurrentProblemPtr();
    MomentHold end(TRunMoment::End);
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([] { return !SolutionsSoFarText(1).empty(); }, 120000));
    ASSERT_TRUE(IsCurrentProblemRunning());
    ExecuteCommand(145);
    ASSERT_EQ(Shown(), 2u);
    // Both come while the search waits for the thread.
    QTimer::singleShot(100, [&solved] {
        solved.m_ctl.m_bStopRequested.store(1);
        solved.m_ctl.StopAll();
    });
    QTimer::singleShot(300, [&end] { end.Release(); });
    SearchByHeuristics();
    EXPECT_TRUE(end.Reached());
    end.Release();
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    ExpectDataGivenBackOrKeyLine(1);
}

// A game's engine move works on the shown board's data, which stay until its thread has ended:
// leaving the game at once (before the thread marks it running, so nothing is asked, or after,
// when a Yes stops the move and waits for it to leave its search). The last round keeps the
// thread from its search, the game marked running, at the display lock it takes to say that it
// searches, until the Yes's stop waits for it.
TEST_F(NavigationTest, LeavingAGamesEngineMoveKeepsItsBoards)
{
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<PromptAnswer>{PromptAnswer::Yes});
    Start(scratch->Write("games.cp",
        "UTF-8\n1\n{\n\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n}\n" + ProblemEntry(2, kTwoKeys)));
    RunEvents(50);
    ASSERT_EQ(CurrentProblemPtr()->m_byType, PT_NOSTIPULATION);
    const bool heldBeforeItRuns[] = {false, false, false, false, false, true};
    for (size_t i = 0; i < std::size(heldBeforeItRuns); ++i) {
        SCOPED_TRACE(i);
        {
            // The window's thread may take the lock again; the engine's thread waits for it until
            // the Yes's stop waits for the thread.
            HeldDisplay held(heldBeforeItRuns[i]);
            ExecuteCommand(140);
            if (heldBeforeItRuns[i]) {
                ASSERT_TRUE(WaitFor([] { return IsProblemRunning(1, false); }));
            }
            held.ReleaseLater();
            ExecuteCommand(145);
        }
        ASSERT_EQ(Shown(), 2u);
        if (heldBeforeItRuns[i]) {
            EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending."));
        }
        ASSERT_TRUE(WaitFor(NoThreads, 120000));
        ExpectDataGivenBackOrKeyLine(1);
        ExecuteCommand(146);
        ASSERT_EQ(Shown(), 1u);
    }
}

// A game's engine move that ends after the window has left the game writes nothing over the next
// problem, whose status line stays its own, and plays nothing on the game left. With No to
// stopping it a box names the game; with Yes nothing comes.
struct LeftEngineMoveCase {
    const char* name;
    PromptAnswer answer;
    bool box;
};
const LeftEngineMoveCase kLeftEngineMoveCases[] = {
    {"GoesOn", PromptAnswer::No, true},
    {"Stopped", PromptAnswer::Yes, false},
};
void PrintTo(const LeftEngineMoveCase& row, std::ostream* out) { *out << row.name; }
class LeftEngineMoveTest : public NavigationTest, public testing::WithParamInterface<LeftEngineMoveCase> {};

TEST_P(LeftEngineMoveTest, WritesNothingOverTheNextProblem)
{
    const LeftEngineMoveCase& c = GetParam();
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<PromptAnswer>{c.answer});
    Start(scratch->Write("games.cp",
        "UTF-8\n1\n{\n\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n}\n" + ProblemEntry(2, kTwoKeys)));
    RunEvents(50);
    TChessProblem& game = *CurrentProblemPtr();
    ASSERT_EQ(game.m_byType, PT_NOSTIPULATION);
    TChessboard* board = DisplayedBoard;
    {
        // The engine's thread has marked the game running and waits for the lock until the
        // window has moved on, or until the Yes's stop waits for it.
        HeldDisplay held;
        ExecuteCommand(140);
        ASSERT_TRUE(WaitFor([] { return IsProblemRunning(1, false); }));
        held.ReleaseLater();
        ExecuteCommand(145);
    }
    ASSERT_EQ(Shown(), 2u);
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending."));
    ASSERT_TRUE(WaitFor(NoThreads, 120000));
    RunEvents(100);
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(HasBox("Move made on chessboard of problem no 1", ""), c.box);
    EXPECT_EQ(game.m_pCurrentBoard, board);
}

INSTANTIATE_TEST_SUITE_P(Answers, LeftEngineMoveTest, testing::ValuesIn(kLeftEngineMoveCases),
    [](const testing::TestParamInfo<LeftEngineMoveCase>& row) { return std::string(row.param.name); });

TEST_F(NavigationTest, ClosingWaitsForTheRunningSolve)
{
    MainWindow* window = StartOn(1, {PromptAnswer::No, PromptAnswer::Yes}, kLongSolve, 5);
    ExecuteCommand(140);
    ASSERT_TRUE(IsCurrentProblemRunning());
    // No keeps the window.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(HasBox("Question", "Search for solution is pending for 1 problem(s).\nAre you sure you want to quit?"));
    EXPECT_TRUE(IsCurrentProblemRunning());
    // Yes: the window goes only once the solving thread has ended.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(SolvingThreadCount(), 0u);
    EXPECT_FALSE(IsAnyProblemRunning());
}

// After a Yes to quitting, a solve that has found two keys and searches on shows no end box and
// plays no key: the window goes as soon as its search has stopped.
TEST_F(NavigationTest, AYesToQuitShowsNoResultBoxOfTheStoppedSolve)
{
    MainWindow* window = StartOn(1, {PromptAnswer::Yes}, kEarlyKeys, kEarlyKeysMoves, kOneThread);
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([] { return SolutionsSoFarText(1).find(", ") != std::string::npos; }, 120000));
    ASSERT_TRUE(IsCurrentProblemRunning());
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(window->close());
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(HasBox("Question", "Search for solution is pending for 1 problem(s).\nAre you sure you want to quit?"));
    EXPECT_FALSE(HasBox("Mate search result", ""));
    EXPECT_EQ(SolvingThreadCount(), 0u);
}

TEST_F(NavigationTest, QuittingWithoutASolveAsksNothing)
{
    MainWindow* window = StartOn(1);
    EXPECT_TRUE(ConfirmQuit());
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompt->Boxes().empty());
}

TEST_F(NavigationTest, ANewProblemDiscardedWhileSolvedIsStoppedFirst)
{
    StartOn(1, {PromptAnswer::No});
    ExecuteCommand(147);
    ASSERT_EQ(Shown(), 2u);
    TChessProblem& fresh = *CurrentProblemPtr();
    // The solve of a new problem runs (set up by hand: a long task in the two kings' position).
    SetCurrentProblemRunning(true);
    fresh.m_ctl.m_bIdle.store(0);
    std::atomic<bool> stopSeen{false};
    std::atomic<bool> searchLeft{false};
    TSearchControl& control = fresh.m_ctl;
    auto worker = platform::StartOwnThread([&control, &stopSeen, &searchLeft] {
        for (int i = 0; i < 1000 && !control.IsStopAll(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stopSeen = control.IsStopAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        searchLeft = true;
        control.m_bIdle.store(1);
    });
    EXPECT_TRUE(DiscardProblemChanges());
    // The problem went only after its search had been stopped and had left.
    EXPECT_TRUE(searchLeft.load());
    worker->Join();
    EXPECT_TRUE(stopSeen.load());
    EXPECT_EQ(OpenCollection().m_mapProblems.count(2), 0u);
    SetCurrentProblemRunning(false);
}

TEST_F(NavigationTest, LeavingAProblemUnloadsTheGlobalRegistersOnlyWhenNothingIsSolved)
{
    StartOn(3);
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    manager.SetLoader([](TGlobalRegisterManager&, TGlobalRegister&, bool, bool) { return true; });
    TGlobalRegister* reg = GetGlobalSubregister(manager, BoardOf("Ka1 Qb3 kh8"));
    ASSERT_NE(reg, nullptr);
    manager.StampAccess(reg, false);
    ASSERT_EQ(LoadedGlobalRegisters("Q"), 1u);

    // Another problem's solve still reads the registers.
    MarkProblemRunning(true, 3);
    ExecuteCommand(145);
    ASSERT_EQ(Shown(), 2u);
    EXPECT_EQ(LoadedGlobalRegisters("Q"), 1u);
    MarkProblemRunning(false, 3);
    ExecuteCommand(145);
    ASSERT_EQ(Shown(), 3u);
    EXPECT_EQ(LoadedGlobalRegisters("Q"), 0u);
    manager.SetLoader(nullptr);
}

}  // namespace

namespace {

// A command that asks to save a new, never-saved problem, and what it did after No.
struct DroppedNewProblemCase {
    const char* name;
    std::function<void(MainWindow*)> command;
    std::function<void()> expectDone;
};

void PrintTo(const DroppedNewProblemCase& row, std::ostream* out) { *out << row.name; }

void Key(MainWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window, key, modifiers);
}
void Menu(uint16_t id)
{
    QAction* action = FindMenuAction(ProgramMenus().mainMenu.data(), id);
    ASSERT_NE(action, nullptr);
    action->trigger();
}

const DroppedNewProblemCase kDroppedNewProblemCases[] = {
    {"OpenDefaultFile", [](MainWindow*) { Menu(120); },
        [] { EXPECT_EQ(OpenCollection().m_wsPath, DefaultProblemFilePath()); }},
    {"CtrlO", [](MainWindow* w) { Key(w, Qt::Key_O, Qt::ControlModifier); },
        [] { EXPECT_EQ(std::filesystem::path(OpenCollection().m_wsPath).filename(), "other.cp"); }},
    {"PlayAgainstTheEngine", [](MainWindow*) { Menu(166); },
        [] {
            ASSERT_NE(CurrentProblemPtr(), nullptr);
            EXPECT_EQ(CurrentProblemPtr()->m_byType, PT_NOSTIPULATION);
            EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 4u);
        }},
    {"CtrlG", [](MainWindow* w) { Key(w, Qt::Key_G, Qt::ControlModifier); },
        [] { EXPECT_NE(InPlaceEditors().problemList.widget, nullptr); }},
    {"CtrlN", [](MainWindow* w) { Key(w, Qt::Key_N, Qt::ControlModifier); },
        [] {
            ASSERT_NE(CurrentProblemPtr(), nullptr);
            EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 4u);
            EXPECT_EQ(CurrentProblemPtr()->m_pStartBoard->squares[MakeSquare(6, 0)], 0);
        }},
    {"Previous", [](MainWindow* w) { Key(w, Qt::Key_Left); }, [] { EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 3u); }},
    // From the last place the next problem is a new one: the question comes, and No (the
    // script's end) stays on the last problem.
    {"Next", [](MainWindow* w) { Key(w, Qt::Key_Right); }, [] { EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 3u); }},
};

class DroppedNewProblemTest : public NavigationTest, public testing::WithParamInterface<DroppedNewProblemCase> {};

}  // namespace

// No to the save question of a new problem drops it, and the command that asked goes on.
TEST_P(DroppedNewProblemTest, CommandGoesOnAfterNo)
{
    MainWindow* window = StartOn(3, {PromptAnswer::No, PromptAnswer::No});
    scratch->Write("myChessProblems.cp", "UTF-8\n7 #2\n{\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n");
    ScriptedChooser chooser({scratch->Write("other.cp", "UTF-8\n8 #2\n{\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n")});
    Key(window, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Shown(), 4u);
    QGuiApplication::clipboard()->setText("7k/8/5K2/8/8/8/8/6QN w - - 0 1");
    Key(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(IsProblemModified());
    ASSERT_TRUE(prompt->Boxes().empty());

    GetParam().command(window);
    ASSERT_FALSE(prompt->Boxes().empty());
    EXPECT_EQ(prompt->Boxes()[0].text, "There are changes in the current problem.\nDo you want to save them?");
    GetParam().expectDone();
}

INSTANTIATE_TEST_SUITE_P(Commands, DroppedNewProblemTest, testing::ValuesIn(kDroppedNewProblemCases),
    [](const testing::TestParamInfo<DroppedNewProblemCase>& row) { return std::string(row.param.name); });
