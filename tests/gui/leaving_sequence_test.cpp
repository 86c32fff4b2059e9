// Leaving the shown problem, by every way there is, while the window's threads run: the show ends
// before the first question, nothing starts while a question is open, a Yes to a file command
// stops the regression test's solve, the test acts only on the problem it solves, a Cancel stays
// on the problem as it was, and a discard of the problem's changes stops its threads before the
// start board is restored.

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "gui/collection_files.h"
#include "gui/commands.h"
#include "gui/edit_boxes.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/navigation.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "moment_hold.h"
#include "problems/problem_texts.h"
#include "program_fixture.h"
#include "scripted_chooser.h"
#include "shell/program_globals.h"
#include "shell/regression_test.h"
#include "shell/running_problems.h"
#include "shell/solve_reports.h"
#include "support/notation.h"
#include "support/reference_rules.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "window_commands.h"

namespace {

using platform::PromptAnswer;

// A mate in five that keeps the search busy for a while.
constexpr const char* kLongSolve = "1K6/8/3k4/1PN5/2pp4/8/2Q5/8";
// A mate in six whose first keys come within a second on one thread (Qc2:c4 first).
constexpr const char* kEarlyKeys = "1K6/8/3k4/1PN5/2pp4/7N/2Q5/8";
// A mate in two with the one key Qd1-d6.
constexpr const char* kOneKey = "1K2k2r/8/8/8/N1Q5/8/8/3Q4";
// The mate in two the program makes of a plain entry: 1. Kg1-g2 Kg8-h8 leaves Ra1-a8 mate.
constexpr const char* kMateInTwo = "6k1/5ppp/8/8/8/8/8/R5K1";

using window_commands::kNavigationText;
using window_commands::kQuitText;
using window_commands::kSaveText;
using window_commands::kStopAllText;

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// Problem `number`, a direct mate in `moves`, or a game (no stipulation) when `moves` is 0.
std::string Entry(int number, int moves, const char* fen, const char* keywords = "")
{
    return std::to_string(number) + (moves == 0 ? std::string() : " #" + std::to_string(moves)) + keywords +
        "\n{\n\tDescription: problem " + std::to_string(number) + "\n\tFEN: " + fen + "\n}\n";
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Plays `from`-`to` below `board` without showing it; the new board.
TChessboard& Play(TChessboard& board, const char* from, const char* to)
{
    TChessboard& next = NextNodeSlot(board);
    TMove move = MakeMove(Sq(from), Sq(to));
    EXPECT_TRUE(MakeShownMove(next, move)) << from << "-" << to;
    return next;
}

// Whether `move` is a legal move of the side to move on `board`, from a square of its own man.
bool LegalOn(const TChessboard& board, const TMove& move)
{
    const PieceCode man = board.squares[move.from];
    const bool white = board.IsWhiteToMove();
    return man != 0 && IsWhitePiece(man) == white && ReferenceLegal(board, move, white);
}

// The problem's line, from its current board up to its start board, is a chain of legal moves;
// its redo list plays on from the line's end.
void ExpectLineLegal(const TChessProblem& problem)
{
    const TChessboard* line = problem.m_pCurrentBoard ? problem.m_pCurrentBoard : problem.m_pStartBoard;
    int steps = 0;
    for (const TChessboard* at = line; at != problem.m_pStartBoard; at = at->parent) {
        ASSERT_NE(at, nullptr) << "the line does not reach the start board";
        ASSERT_NE(at->parent, nullptr) << "the line does not reach the start board";
        EXPECT_TRUE(LegalOn(*at->parent, at->lastMove))
            << "move " << int(at->lastMove.from) << "-" << int(at->lastMove.to) << " at step " << steps;
        ASSERT_LT(++steps, 64);
    }
    const auto redo = ViewState().redoList.find(problem.m_nNumber);
    if (redo == ViewState().redoList.end())
        return;
    TChessboard board = *line;
    for (auto it = redo->second.rbegin(); it != redo->second.rend(); ++it) {
        EXPECT_TRUE(LegalOn(board, it->move)) << "redo move " << it->text;
        TMove move = it->move;
        TChessboard next = board;
        next.parent = &board;
        if (!MakeShownMove(next, move))
            return;
        board = next;
    }
}

class LeavingFixture : public ProgramFixture {
protected:
    MainWindow* StartWith(const std::string& entries)
    {
        MainWindow* window = Start(scratch->Write("problems.cp", "UTF-8\n" + entries));
        RunEvents(50);
        return window;
    }
    bool HasBox(const std::string& caption, const std::string& text) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.caption == caption && box.text.rfind(text, 0) == 0)
                return true;
        return false;
    }
    bool AnyBoxNames(const std::string& part) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    static bool NoThreads()
    {
        return SolvingThreadCount() == 0 && !IsAnyProblemRunning() && !RegressionThreadAlive.load() &&
            WhiteAnalysisThreadCount.load() == 0 && BlackDefenceThreadCount.load() == 0 && AnimationCount.load() == 0;
    }
    // Stops whatever still runs, as the program's end would, and waits for it.
    void EndEverything()
    {
        RegressionTestRunning.store(false);
        for (auto& [number, problem] : OpenCollection().m_mapProblems) {
            problem->m_ctl.m_bStopRequested.store(1);
            problem->m_ctl.StopAll();
        }
        ASSERT_TRUE(WaitFor(NoThreads, 120000));
        RunEvents(50);
        JoinRegressionThread();
    }
    std::string GuiLog() const { return ScratchDir::Read(scratch->File("zeduzEDI.log")); }
    std::string RegressionLog() const { return ScratchDir::Read(scratch->File("RegressionTest.log")); }
    // The keys a solve of problem `number` has listed so far.
    static bool Listed(uint32_t number, const std::string& key)
    {
        return SolutionsSoFarText(number).find(key) != std::string::npos;
    }
};

// ---------------------------------------------------------------------------------------------
// The show waits after 1. Kg1-g2 Kg8-h8 on a changed problem; a file command asks to save: the
// show's next step comes under the question and starts nothing; No and Cancel in the Open dialog
// end on the restored start board, with no status of the discarded line.
struct ShowUnderFileCommandCase {
    const char* name;
    uint16_t command;
};
const ShowUnderFileCommandCase kShowUnderFileCommandCases[] = {
    {"Open", 637},
    {"Merge", 126},
};
void PrintTo(const ShowUnderFileCommandCase& row, std::ostream* out) { *out << row.name; }
class ShowUnderFileCommandTest : public LeavingFixture, public testing::WithParamInterface<ShowUnderFileCommandCase> {};

TEST_P(ShowUnderFileCommandTest, StartsNothingUnderTheSaveQuestion)
{
    StartWith(Entry(1, 2, kMateInTwo) + Entry(2, 2, kMateInTwo));
    ScriptedChooser chooser({});
    TChessProblem& shown = *CurrentProblemPtr();
    TChessboard& white = Play(*shown.m_pStartBoard, "g1", "g2");
    ShowBoardNode(&Play(white, "g8", "h8"), false);
    shown.m_wsDescription = "edited";
    ASSERT_TRUE(IsProblemModified());
    MainVariantShowState.store(1);
    bool started = false;
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kSaveText))
            return PromptAnswer::No;
        return std::nullopt;
    });
    prompt->OnAsk([&started](const ScriptedPrompt::Box& box) {
        if (!IsGuiThread() || !StartsWith(box.text, kSaveText))
            return;
        PostToGuiThread([] { ContinueMainVariantShow(); });
        WaitFor(
            [&started] {
                started = started || IsProblemRunning(1, false) || SolvingThreadCount() != 0;
                return false;
            },
            300);
    });
    ExecuteCommand(GetParam().command);
    EXPECT_TRUE(HasBox("Question", kSaveText));
    EXPECT_FALSE(started);
    ASSERT_TRUE(WaitFor(NoThreads));
    RunEvents(100);
    ASSERT_EQ(CurrentProblemPtr(), &shown);
    EXPECT_EQ(shown.m_pCurrentBoard, shown.m_pStartBoard);
    EXPECT_EQ(DisplayedBoard, shown.m_pStartBoard);
    EXPECT_EQ(StatusText().find("Ra1-a8"), std::string::npos) << StatusText();
    EXPECT_EQ(MainVariantShowState.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, ShowUnderFileCommandTest, testing::ValuesIn(kShowUnderFileCommandCases),
    [](const testing::TestParamInfo<ShowUnderFileCommandCase>& row) { return std::string(row.param.name); });

// The regression test checks problem 1's best defence; the user goes to problem 2 while problem 1
// solves and holds the question past that solve's end, then answers No: the test shows problem 1
// again for its defence, and every problem is logged once, with no defence error.
TEST_F(LeavingFixture, TheRegressionTestChecksTheDefenceOnItsOwnProblem)
{
    StartWith(Entry(1, 5, kLongSolve, " GUICHECKBESTDEFENCE") + Entry(2, 2, kOneKey) + Entry(3, 2, kOneKey));
    TProblemTexts variant;
    variant.name = MainVariantName(LanguageId);
    variant.moves = {{MakeMove(Sq("c2"), Sq("f5")), "Qc2-f5", ""}, {MakeMove(Sq("c4"), Sq("c3")), "c4-c3", ""}};
    CurrentProblemPtr()->m_mapLanguageTexts[variant.name] = variant;
    ResetProblemView(false);
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, "Regression tests are usually") || StartsWith(box.text, kNavigationText))
            return PromptAnswer::No;
        return std::nullopt;
    });
    // The solve waits for the display lock in its set-up until the question is open.
    std::unique_lock setUp(DisplayLock);
    bool held = false;
    // The moments the solves reach, none held.
    MomentHold moments(TRunMoment::End);
    moments.Release();
    prompt->OnAsk([&held, &setUp, &moments](const ScriptedPrompt::Box& box) {
        if (!IsGuiThread() || !StartsWith(box.text, kNavigationText))
            return;
        held = true;
        setUp.unlock();
        // The solve's report waits for the answer (or the solve ends).
        WaitFor([&moments] { return !IsProblemRunning(1, false) || moments.PastTheSearch(1); }, 120000);
        RunEvents(2000);
    });
    ExecuteCommand(184);
    ASSERT_TRUE(WaitFor([] { return IsProblemRunning(1, false); }, 120000));
    ExecuteCommand(145);
    EXPECT_TRUE(held);
    if (setUp.owns_lock())
        setUp.unlock();
    prompt->OnAsk(nullptr);
    ASSERT_TRUE(WaitFor([] { return !RegressionThreadAlive.load(); }, 240000));
    EndEverything();
    const std::string log = RegressionLog();
    for (int number = 1; number <= 3; ++number)
        EXPECT_EQ(Count(log, "#" + std::to_string(number) + " M0 "), 1u) << log;
    EXPECT_EQ(Count(log, "Error in best defence"), 0u) << log;
    EXPECT_FALSE(HasBox("Error in best defence", ""));
}

// A Yes to Ctrl+O during the regression test stops the test's running solve: no box of its end,
// and the GUI log says that the engine stopped.
TEST_F(LeavingFixture, AYesToOpenStopsTheRegressionTestsSolve)
{
    StartWith(Entry(1, 6, kEarlyKeys, " ALLSOLUTIONS THREADS 1") + Entry(2, 2, kOneKey));
    ScriptedChooser chooser({});
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, "Regression tests are usually"))
            return PromptAnswer::No;
        if (StartsWith(box.text, kStopAllText))
            return PromptAnswer::Yes;
        return std::nullopt;
    });
    ExecuteCommand(184);
    ASSERT_TRUE(WaitFor([] { return Listed(1, "Qc2:c4"); }, 120000));
    ExecuteCommand(637);
    EXPECT_TRUE(HasBox("Question", kStopAllText));
    EXPECT_FALSE(RegressionThreadAlive.load());
    EndEverything();
    EXPECT_FALSE(AnyBoxNames("More than one solution found"));
    const std::string log = GuiLog();
    EXPECT_NE(log.find(": Engine stopped: "), std::string::npos) << log;
}

// The merge during the regression test, between two solves, asks to stop it before its dialog.
TEST_F(LeavingFixture, AMergeDuringTheRegressionTestAsksBeforeItsDialog)
{
    std::string entries;
    for (int number = 1; number <= 8; ++number)
        entries += Entry(number, 2, kOneKey);
    StartWith(entries);
    ScriptedChooser chooser({});
    size_t dialogsBeforeQuestion = 99;
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, "Regression tests are usually"))
            return PromptAnswer::No;
        return std::nullopt;
    });
    prompt->OnAsk([&](const ScriptedPrompt::Box& box) {
        if (StartsWith(box.text, kStopAllText))
            dialogsBeforeQuestion = chooser.filters.size();
    });
    ExecuteCommand(184);
    ASSERT_TRUE(WaitFor([this] { return RegressionLog().find("Prob.#1 ") != std::string::npos; }, 120000));
    ExecuteCommand(126);
    EXPECT_TRUE(HasBox("Question", kStopAllText));
    EXPECT_EQ(dialogsBeforeQuestion, 0u);
    EXPECT_EQ(chooser.filters.size(), 1u);
    EXPECT_FALSE(RegressionThreadAlive.load());
    EndEverything();
}

// Cancel to the save question keeps position setting on.
TEST_F(LeavingFixture, CancelToSavingKeepsPositionSetting)
{
    StartWith(Entry(1, 2, kMateInTwo) + Entry(2, 2, kMateInTwo));
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kSaveText))
            return PromptAnswer::Cancel;
        return std::nullopt;
    });
    ExecuteCommand(147);
    ASSERT_EQ(CurrentProblemPtr()->m_nNumber, 3u);
    ASSERT_TRUE(WindowState().board.positionSettingMode);
    ExecuteCommand(159);
    EXPECT_TRUE(HasBox("Question", kSaveText));
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 3u);
    EXPECT_TRUE(WindowState().board.positionSettingMode);
}

// ---------------------------------------------------------------------------------------------
// Problem 1, a mate in two, changed to the mate in six and solved for all solutions; once Qc2:c4
// is listed its changes are discarded: problem 1's line is its restored start board, nothing
// names the key on it, and the log pairs no restored position with it. (The close discards
// nothing before the quit is sure: stored_state_test.cpp.)
struct DiscardWhileSolvingCase {
    const char* name;
    std::function<void(MainWindow*)> leave;
    PromptAnswer threads;  // the answer to the question of stopping the solve, when asked
    bool stays;
};
void PrintTo(const DiscardWhileSolvingCase& row, std::ostream* out) { *out << row.name; }
const DiscardWhileSolvingCase kDiscardWhileSolvingCases[] = {
    {"RightNoDiscard", [](MainWindow*) { ExecuteCommand(145); }, PromptAnswer::No, false},
    {"RightYesDiscard", [](MainWindow*) { ExecuteCommand(145); }, PromptAnswer::Yes, false},
    {"CtrlGDiscard", [](MainWindow*) { ExecuteCommand(154); }, PromptAnswer::No, true},
};
class DiscardWhileSolvingTest : public LeavingFixture, public testing::WithParamInterface<DiscardWhileSolvingCase> {};

TEST_P(DiscardWhileSolvingTest, RestoresTheStartBoardOnlyAfterTheSolve)
{
    const DiscardWhileSolvingCase& c = GetParam();
    MainWindow* window = StartWith(Entry(1, 2, kOneKey, " THREADS 1") + Entry(2, 2, kOneKey));
    TChessProblem& problem = *CurrentProblemPtr();
    const std::vector<uint8_t> restored(problem.m_pStartBoard->squares, problem.m_pStartBoard->squares + 64);
    {
        // Set as position setting would.
        std::lock_guard guard(DisplayLock);
        TChessboard& start = *problem.m_pStartBoard;
        std::fill(std::begin(start.squares), std::end(start.squares), 0);
        PlacePieces(start, kEarlyKeys);
        problem.m_shPlies = 11;
        problem.m_shOriginalPlies = 11;
        start.halfMovesLeft = 11;
        start.taskHalfMoves = 11;
        TrySetUpPosition(start, true);
    }
    ShowBoardNode(problem.m_pStartBoard, false);
    ASSERT_TRUE(IsProblemModified());
    prompt->AnswerWith([&c](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kNavigationText))
            return c.threads;
        if (StartsWith(box.text, kSaveText) || StartsWith(box.text, kQuitText))
            return PromptAnswer::No;
        return std::nullopt;
    });
    ExecuteCommand(141);
    ASSERT_TRUE(WaitFor([] { return Listed(1, "Qc2:c4"); }, 120000));
    c.leave(window);
    EXPECT_TRUE(HasBox("Question", kSaveText));
    EndEverything();
    ASSERT_EQ(OpenCollection().m_mapProblems.at(1).get(), &problem);
    EXPECT_EQ(CurrentProblemPtr() == &problem, c.stays);
    EXPECT_EQ(problem.m_pCurrentBoard, problem.m_pStartBoard);
    EXPECT_EQ(std::vector<uint8_t>(problem.m_pStartBoard->squares, problem.m_pStartBoard->squares + 64), restored);
    EXPECT_TRUE(ViewState().redoList[1].empty());
    EXPECT_FALSE(AnyBoxNames("c2:c4"));
    EXPECT_EQ(StatusText().find("c2:c4"), std::string::npos) << StatusText();
    std::istringstream log(GuiLog());
    for (std::string line; std::getline(log, line);) {
        if (line.find(kOneKey) != std::string::npos) {
            EXPECT_EQ(line.find("c2:c4"), std::string::npos) << line;
        }
    }
    if (c.stays) {
        EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DiscardWhileSolvingTest, testing::ValuesIn(kDiscardWhileSolvingCases),
    [](const testing::TestParamInfo<DiscardWhileSolvingCase>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// The table: every way of leaving × the work running on problem 1 × the answers the way asks.

enum class Way : uint8_t { Right, CtrlN, CtrlO, Merge, ListPick, CtrlG, Close };
enum class Work : uint8_t { MainSolve, WhiteAnalysis, BlackDefence, EngineMove, ShowWaiting, RegressionTest };

struct Answers {
    const char* name;
    PromptAnswer threads;  // "Search for mate pending..." or "All pending threads..."
    PromptAnswer save;     // "There are changes...": Yes saves, No discards
    PromptAnswer quit;     // the close's "Are you sure you want to quit?"
    bool pick;             // the Open dialog gives a file
};

struct LeavingCell {
    Way way;
    Work work;
    Answers answers;
    std::string name;
};
void PrintTo(const LeavingCell& cell, std::ostream* out) { *out << cell.name; }

const char* WayName(Way way)
{
    switch (way) {
    case Way::Right: return "Right";
    case Way::CtrlN: return "CtrlN";
    case Way::CtrlO: return "CtrlO";
    case Way::Merge: return "Merge";
    case Way::ListPick: return "ListPick";
    case Way::CtrlG: return "CtrlG";
    case Way::Close: return "Close";
    }
    return "";
}
const char* WorkName(Work work)
{
    switch (work) {
    case Work::MainSolve: return "MainSolve";
    case Work::WhiteAnalysis: return "WhiteAnalysis";
    case Work::BlackDefence: return "BlackDefence";
    case Work::EngineMove: return "EngineMove";
    case Work::ShowWaiting: return "ShowWaiting";
    case Work::RegressionTest: return "RegressionTest";
    }
    return "";
}

constexpr PromptAnswer Y = PromptAnswer::Yes;
constexpr PromptAnswer N = PromptAnswer::No;
constexpr PromptAnswer C = PromptAnswer::Cancel;

// The answers each way asks, where the code takes another path.
std::vector<Answers> AnswersOf(Way way, bool threadQuestion)
{
    switch (way) {
    case Way::Right:
    case Way::CtrlN:
        if (!threadQuestion)
            return {{"Save", Y, Y, Y, true}, {"Discard", Y, N, Y, true}, {"SaveCancel", Y, C, Y, true}};
        return {{"Cancel", C, Y, Y, true}, {"YesDiscard", Y, N, Y, true}, {"YesSaveCancel", Y, C, Y, true},
            {"NoSave", N, Y, Y, true}, {"NoDiscard", N, N, Y, true}, {"NoSaveCancel", N, C, Y, true}};
    case Way::CtrlO:
    case Way::Merge: {
        std::vector<Answers> rows = {{"YesDiscardPick", Y, N, Y, true}, {"YesDiscardDialogCancel", Y, N, Y, false},
            {"YesSaveCancel", Y, C, Y, true}, {"YesSavePick", Y, Y, Y, true}};
        if (threadQuestion)
            rows.push_back({"No", N, Y, Y, true});
        return rows;
    }
    case Way::ListPick:
    case Way::CtrlG: return {{"Save", Y, Y, Y, true}, {"Discard", Y, N, Y, true}, {"SaveCancel", Y, C, Y, true}};
    case Way::Close:
        return {{"SaveCancel", Y, C, Y, true}, {"DiscardNoQuit", Y, N, N, true}, {"DiscardQuit", Y, N, Y, true},
            {"SaveNoQuit", Y, Y, N, true}};
    }
    return {};
}

std::vector<LeavingCell> Cells(const std::vector<Way>& ways, const std::vector<Work>& works)
{
    std::vector<LeavingCell> cells;
    for (const Way way : ways) {
        for (const Work work : works) {
            // The show waits with no thread running: nothing is asked about threads.
            for (const Answers& answers : AnswersOf(way, work != Work::ShowWaiting))
                cells.push_back(
                    {way, work, answers, std::string(WayName(way)) + "_" + WorkName(work) + "_" + answers.name});
        }
    }
    return cells;
}

const std::vector<Way> kAllWays = {Way::Right, Way::CtrlN, Way::CtrlO, Way::Merge, Way::ListPick, Way::CtrlG,
    Way::Close};
const std::vector<Work> kAllWorks = {Work::MainSolve, Work::WhiteAnalysis, Work::BlackDefence, Work::EngineMove,
    Work::ShowWaiting, Work::RegressionTest};

class LeavingTableTest : public LeavingFixture, public testing::WithParamInterface<LeavingCell> {
protected:
    // Problem 1 (a mate in two, or the mate in two as a game) with its work started, problem 2 a
    // mate in two; problem 1 is changed. A window thread of problem 1 waits for the display lock
    // in its set-up until the first question of leaving (ReleaseHeldThread); the regression test
    // solves a longer problem unheld, as nothing may be asked before the discard waits for it.
    MainWindow* SetUpWork(Work work)
    {
        const std::string second = Entry(2, 2, kOneKey);
        MainWindow* window =
            StartWith((work == Work::RegressionTest ? Entry(1, 5, kLongSolve)
                                                    : Entry(1, work == Work::EngineMove ? 0 : 2, kMateInTwo)) +
                second);
        TChessProblem& problem = *CurrentProblemPtr();
        TChessboard& start = *problem.m_pStartBoard;
        switch (work) {
        case Work::MainSolve: break;
        case Work::EngineMove: break;
        case Work::WhiteAnalysis: ShowBoardNode(&Play(Play(start, "g1", "g2"), "g8", "h8"), false); break;
        case Work::BlackDefence: ShowBoardNode(&Play(start, "g1", "g2"), false); break;
        case Work::ShowWaiting:
            ShowBoardNode(&Play(Play(start, "g1", "g2"), "g8", "h8"), false);
            MainVariantShowState.store(1);
            break;
        case Work::RegressionTest:
            ExecuteCommand(184);
            EXPECT_TRUE(WaitFor([] { return IsProblemRunning(1, false); }, 120000));
            break;
        }
        if (work != Work::ShowWaiting && work != Work::RegressionTest) {
            m_held.lock();
            ExecuteCommand(140);
            // Every run is marked as it is asked for.
            EXPECT_TRUE(IsProblemRunning(1, false));
        }
        problem.m_wsDescription = "edited";
        return window;
    }
    void ReleaseHeldThread()
    {
        if (m_held.owns_lock())
            m_held.unlock();
    }
    void TearDown() override
    {
        ReleaseHeldThread();
        LeavingFixture::TearDown();
    }

    std::unique_lock<std::recursive_mutex> m_held{DisplayLock, std::defer_lock};
};

TEST_P(LeavingTableTest, KeepsWhatAlwaysHolds)
{
    const LeavingCell& cell = GetParam();
    const Answers& a = cell.answers;
    const std::string other = scratch->Write("other.cp", "UTF-8\n" + Entry(1, 2, kMateInTwo));
    ScriptedChooser chooser({a.pick ? other : std::string(), a.pick ? other : std::string()});
    // The answers; every question of leaving is also a moment at which nothing may start.
    bool startedUnderQuestion = false;
    bool saveAsked = false;
    bool cancelled = false;
    prompt->AnswerWith([&](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, "Regression tests are usually"))
            return N;
        if (StartsWith(box.text, kNavigationText)) {
            cancelled = cancelled || a.threads == C;
            return a.threads;
        }
        if (StartsWith(box.text, kStopAllText)) {
            cancelled = cancelled || a.threads != Y;
            return a.threads;
        }
        if (StartsWith(box.text, kSaveText)) {
            saveAsked = true;
            cancelled = cancelled || a.save == C;
            return a.save;
        }
        if (StartsWith(box.text, kQuitText)) {
            cancelled = cancelled || a.quit != Y;
            return a.quit;
        }
        if (StartsWith(box.text, "This is the last problem.") || StartsWith(box.text, "Appended problems"))
            return N;
        return std::nullopt;
    });
    prompt->OnAsk([&](const ScriptedPrompt::Box& box) {
        if (!IsGuiThread() ||
            !(StartsWith(box.text, kNavigationText) || StartsWith(box.text, kStopAllText) ||
                StartsWith(box.text, kSaveText) || StartsWith(box.text, kQuitText)))
            return;
        ReleaseHeldThread();
        // The show's next step and a solve command come while the question is open.
        const size_t before = SolvingThreadCount();
        PostToGuiThread([] { ContinueMainVariantShow(); });
        StartSolving(false);
        RunEvents(30);
        startedUnderQuestion = startedUnderQuestion || SolvingThreadCount() > before;
    });
    MainWindow* window = SetUpWork(cell.work);
    ASSERT_NE(window, nullptr);
    TChessProblem& left = *CurrentProblemPtr();
    ASSERT_TRUE(IsProblemModified());

    // Leave.
    switch (cell.way) {
    case Way::Right: ExecuteCommand(145); break;
    case Way::CtrlN: ExecuteCommand(147); break;
    case Way::CtrlO: ExecuteCommand(637); break;
    case Way::Merge: ExecuteCommand(126); break;
    case Way::CtrlG: ExecuteCommand(154); break;
    case Way::ListPick:
        ExecuteCommand(154);
        if (auto* box = qobject_cast<QComboBox*>(InPlaceEditors().problemList.widget.data()))
            box->setCurrentIndex(1);
        break;
    case Way::Close: window->close(); break;
    }
    ReleaseHeldThread();
    const bool closed = cell.way == Way::Close && !cancelled;
    const bool moved = !closed && CurrentProblemPtr() != &left;
    const size_t boxesAtReturn = prompt->Boxes().size();
    EXPECT_FALSE(startedUnderQuestion);
    // The show ends once the window leaves the problem or discards its line; a leaving that stays
    // leaves it on, and its next step comes after the questions.
    const bool discarded = saveAsked && a.save == N && cell.way != Way::Close;
    const bool showGoesOn = cell.work == Work::ShowWaiting && !closed && !moved && !discarded;
    EXPECT_EQ(MainVariantShowState.load() != 0, showGoesOn);
    if (showGoesOn) {
        EXPECT_TRUE(IsProblemRunning(1, false));
    }
    // A Cancel, a No to stopping every thread or an Open dialog cancelled stays on the problem.
    const bool staysByAnswer = cancelled || ((cell.way == Way::CtrlO || cell.way == Way::Merge) && !a.pick);
    if (!closed && (staysByAnswer || cell.way == Way::CtrlG || cell.way == Way::Merge)) {
        EXPECT_FALSE(moved);
    }
    EndEverything();
    if (closed)
        return;

    // Nothing of the problem left over the next one.
    if (moved && cell.work != Work::RegressionTest) {
        const std::string status = StatusText();
        EXPECT_TRUE(status.empty() || StartsWith(status, "The opened file contains ")) << status;
        EXPECT_EQ(HighlightedSquare.load(), -1);
        ASSERT_NE(CurrentProblemPtr(), nullptr);
        EXPECT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
        const std::vector<ScriptedPrompt::Box> boxes = prompt->Boxes();
        for (size_t i = boxesAtReturn; i < boxes.size(); ++i)
            EXPECT_NE(boxes[i].caption, "Mate search result") << boxes[i].text;
    }
    if (moved && DisplayedBoard) {
        EXPECT_EQ(DisplayedBoard->problem, CurrentProblemPtr());
    }
    // The problem left, when the collection still holds it: its line is legal from its start
    // board, and a discard left nothing of the discarded line.
    const auto found = OpenCollection().m_mapProblems.find(1);
    if (found == OpenCollection().m_mapProblems.end() || found->second.get() != &left)
        return;
    ExpectLineLegal(left);
    if (saveAsked && a.save == N && cell.way == Way::Close) {
        // The close drops nothing before the quit is sure: a No to quitting keeps the changes.
        EXPECT_EQ(left.m_wsDescription, "edited");
        EXPECT_TRUE(IsProblemModified());
    } else if (saveAsked && a.save == N && cell.work != Work::RegressionTest) {
        EXPECT_EQ(left.m_pCurrentBoard, left.m_pStartBoard);
        EXPECT_TRUE(ViewState().redoList[1].empty());
        if (!moved) {
            EXPECT_NE(StatusText().rfind(kAnalysisStoppedText, 0), 0u) << StatusText();
        }
    }
}

std::string CellName(const testing::TestParamInfo<LeavingCell>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTableTest, testing::ValuesIn(Cells(kAllWays, kAllWorks)), CellName);

}  // namespace
