// The window's solving threads own their positions and their runs: a defence searches copies of
// its own and changes the shown board only by showing its move; a Stop holds from the start of a
// run, also while a thread sets up, and waits for every kind of thread; a thread stopped by
// leaving keeps its report for a stay on the problem; the box and the log line of a thread that
// ended away name what it searched; a thread gives the problem's data back before it unmarks it.

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "forwarding_shell_view.h"
#include "gui/commands.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "held_display.h"
#include "program_fixture.h"
#include "registers/aggregated_temporary_register.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/solve_reports.h"
#include "support/notation.h"
#include "support/scratch_dir.h"

// Named, so that the test files sharing a unity source keep their own helpers.
namespace thread_ownership {
namespace {

using platform::PromptAnswer;

// A mate in six solved on one thread: its keys come in the same order in every run.
constexpr const char* kMateInSix = "1K6/8/3k4/1PN5/2pp4/7N/2Q5/8";
// A mate in five; on one thread too.
constexpr const char* kMateInFive = "1K6/8/3k4/1PN5/2pp4/8/2Q5/8";
constexpr const char* kOneThread = " THREADS 1";
// The mate in two of the rook on the back rank.
constexpr const char* kRookMate = "6k1/5ppp/8/8/8/8/8/R5K1";
// A game from the initial position: the engine makes its move.
constexpr const char* kGame = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

using TLine = std::vector<std::pair<const char*, const char*>>;

// Problem 1 of the collection, and the line played by hand below its start board.
struct ProblemCase {
    const char* fen;
    int moves;  // 0: a game
    const char* keywords;
    TLine line;
};

// The line's moves made below the start board; answers its last node, not shown.
TChessboard& PlayLine(TChessProblem& problem, const TLine& line)
{
    TChessboard* node = problem.m_pStartBoard;
    for (const auto& [from, to] : line) {
        TChessboard& child = NextNodeSlot(*node);
        TMove move = MakeMove(Sq(from), Sq(to));
        EXPECT_TRUE(MakeShownMove(child, move)) << from << to;
        node = &child;
    }
    return *node;
}

class ThreadOwnershipTest : public ProgramFixture {
protected:
    // Starts the program on problem 1 of `first` and the rook mate as problem 2; the window's
    // questions get `answers` in turn.
    MainWindow* StartOn(const ProblemCase& first, std::deque<PromptAnswer> answers = {})
    {
        prompt.reset();
        prompt = std::make_unique<ScriptedPrompt>(std::move(answers));
        MainWindow* window =
            Start(scratch->Write("problems.cp", "UTF-8\n" + FirstEntry(first) + ProblemEntry(2, kRookMate)));
        RunEvents(50);
        return window;
    }
    // Problem 1 of the collection.
    static std::string FirstEntry(const ProblemCase& c)
    {
        if (c.moves == 0)
            return std::string("1\n{\n\tFEN: ") + c.fen + "\n}\n";
        return ProblemEntry(1, c.fen, c.keywords, c.moves);
    }
    // Shows the line of `first` on problem 1 and answers the board shown.
    static TChessboard& ShowLine(const ProblemCase& first)
    {
        TChessProblem& problem = *CurrentProblemPtr();
        TChessboard& shown = first.line.empty() ? *problem.m_pStartBoard : PlayLine(problem, first.line);
        ShowBoardNode(&shown, false);
        return shown;
    }
    static uint32_t Shown() { return CurrentProblemPtr() ? CurrentProblemPtr()->m_nNumber : 0; }
    static bool NoThreads() { return SolvingThreadCount() == 0 && !IsAnyProblemRunning(); }
    bool HasBox(const std::string& caption, const std::string& text) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.caption == caption && box.text.rfind(text, 0) == 0)
                return true;
        return false;
    }
    std::string GuiLog() const { return ScratchDir::Read(scratch->File("zeduzEDI.log")); }
    // The first key the solve of problem 1 has listed; empty while none.
    static std::string FirstListedKey()
    {
        std::string text = SolutionsSoFarText(1);
        const std::string head = "Solutions found so far: ";
        if (text.rfind(head, 0) != 0)
            return std::string();
        text.erase(0, head.size());
        return text.substr(0, text.find(", "));
    }
};

// 1. Nc5-a6 on the mate in six: Black defends.
const ProblemCase kDefence = {kMateInSix, 6, kOneThread, {{"c5", "a6"}}};

// A reader of the shown board under DisplayLock sees it as it was until the defence's move is
// shown below it; the window paints meanwhile.
TEST_F(ThreadOwnershipTest, ADefenceLeavesTheShownBoardAsItIs)
{
    MainWindow* window = StartOn(kDefence);
    TChessboard& shown = ShowLine(kDefence);
    ASSERT_FALSE(shown.IsWhiteToMove());
    const TChessboard before = shown;
    ExecuteCommand(140);
    int samples = 0, changed = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            {
                std::lock_guard guard(DisplayLock);
                if (DisplayedBoard == &shown) {
                    ++samples;
                    changed += std::memcmp(static_cast<const void*>(&shown), static_cast<const void*>(&before),
                                   sizeof before) != 0;
                }
            }
            if (samples % 8 == 1)
                window->grab();
            return NoThreads();
        },
        180000));
    RunEvents(100);
    EXPECT_GT(samples, 0);
    EXPECT_EQ(changed, 0);
    // The defence is shown below the board it was asked for.
    ASSERT_NE(DisplayedBoard, &shown);
    EXPECT_EQ(DisplayedBoard->parent, &shown);
    EXPECT_NE(StatusText(), "");
}

// A Stop given while the thread of a run is still in its set-up, held there by DisplayLock: the
// Stop waits for it, the run ends stopped, and nothing is played.
struct StopCase {
    const char* name;
    ProblemCase problem;
};
const StopCase kStopCases[] = {
    {"MainSolve", {kMateInSix, 6, kOneThread, {}}},
    {"WhiteAnalysis", {kMateInSix, 6, kOneThread, {{"h3", "g1"}, {"d6", "e7"}}}},
    {"BlackDefence", kDefence},
    {"EngineMove", {kGame, 0, "", {}}},
};
void PrintTo(const StopCase& row, std::ostream* out) { *out << row.name; }
class StopInSetUpTest : public ThreadOwnershipTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopInSetUpTest, EndsTheRunStopped)
{
    const ProblemCase& c = GetParam().problem;
    StartOn(c);
    TChessProblem& problem = *CurrentProblemPtr();
    TChessboard& shown = ShowLine(c);
    const bool startBoard = c.line.empty();
    {
        HeldDisplay held;
        ExecuteCommand(140);
        ASSERT_TRUE(WaitFor([] { return IsProblemRunning(1, false); }));
        held.ReleaseLater();
        ExecuteCommand(142);
        // The Stop has waited for the thread to leave its search, which it could only after the
        // release.
        EXPECT_EQ(problem.m_ctl.m_bIdle.load(), 1);
        held.Release();
    }
    ASSERT_TRUE(WaitFor(NoThreads, 180000));
    RunEvents(100);
    EXPECT_EQ(StatusText().rfind(kAnalysisStoppedText, 0), 0u) << StatusText();
    // A main solve may have built its start board anew.
    const TChessboard* expected = startBoard ? problem.m_pStartBoard : &shown;
    EXPECT_EQ(DisplayedBoard, expected);
    EXPECT_EQ(problem.m_pCurrentBoard, expected);
    EXPECT_FALSE(HasBox("Move made on chessboard of problem no 1", ""));
}

INSTANTIATE_TEST_SUITE_P(Threads, StopInSetUpTest, testing::ValuesIn(kStopCases),
    [](const testing::TestParamInfo<StopCase>& row) { return std::string(row.param.name); });

// Yes to stopping the run as the window leaves a changed problem, then Cancel to the save
// question: the window stays, and shows what a Stop would have shown. White's analysis (all keys
// of 1. Qc2-f5 c4-c3 on the mate in five) is held once it has listed a key, and the Cancel comes
// after it has ended: its keys are on the status line and its first key on the board. A game's
// engine move, held in its set-up, plays nothing.
struct StayCase {
    const char* name;
    ProblemCase problem;
    uint16_t command;
    bool holdAfterAKey;  // else held from the start
    bool cancelAfterTheEnd;
};
const StayCase kStayCases[] = {
    {"AnalysisKeys", {kMateInFive, 5, kOneThread, {{"c2", "f5"}, {"c4", "c3"}}}, 141, true, true},
    {"GameEngineMove", {kGame, 0, "", {}}, 140, false, false},
};
void PrintTo(const StayCase& row, std::ostream* out) { *out << row.name; }
class StayAfterStopTest : public ThreadOwnershipTest, public testing::WithParamInterface<StayCase> {};

TEST_P(StayAfterStopTest, ShowsWhatAStopShows)
{
    const StayCase& c = GetParam();
    MainWindow* window = StartOn(c.problem, {PromptAnswer::Yes, PromptAnswer::Cancel});
    TChessProblem& problem = *CurrentProblemPtr();
    TChessboard& shown = ShowLine(c.problem);
    problem.m_wsDescription = "edited";
    ASSERT_TRUE(IsProblemModified());
    // A key an earlier window's problem 1 listed is not this run's.
    RecordSolutionFound(TMove{}, nullptr, 1);
    std::string key;
    {
        std::unique_ptr<HeldDisplay> held;
        if (!c.holdAfterAKey)
            held = std::make_unique<HeldDisplay>();
        ExecuteCommand(c.command);
        if (c.holdAfterAKey) {
            ASSERT_TRUE(WaitFor([&key] { return !(key = FirstListedKey()).empty(); }, 180000));
            held = std::make_unique<HeldDisplay>();
        }
        ASSERT_TRUE(WaitFor([] { return IsProblemRunning(1, false); }));
        prompt->OnAsk([&held, &c](const ScriptedPrompt::Box& box) {
            if (!IsGuiThread())
                return;
            if (box.caption == "Navigation between problems")
                held->ReleaseLater();
            if (box.caption == "Question" && c.cancelAfterTheEnd) {
                ASSERT_TRUE(WaitFor([] { return !HasLiveSolvingThread(nullptr); }, 180000));
            }
        });
        QTest::keyClick(window, Qt::Key_Right);
        held->Release();
    }
    EXPECT_TRUE(HasBox("Navigation between problems", "Search for mate pending."));
    EXPECT_TRUE(HasBox("Question", "There are changes in the current problem."));
    ASSERT_TRUE(WaitFor(NoThreads, 180000));
    RunEvents(300);
    ASSERT_EQ(CurrentProblemPtr(), &problem);
    const std::string status = StatusText();
    EXPECT_FALSE(HasBox("Move made on chessboard of problem no 1", ""));
    if (key.empty()) {
        EXPECT_EQ(status, kAnalysisStoppedText);
        EXPECT_EQ(problem.m_pCurrentBoard, &shown);
        EXPECT_EQ(DisplayedBoard, &shown);
        return;
    }
    EXPECT_EQ(status.rfind(std::string(kAnalysisStoppedText) + ": " + key, 0), 0u) << status;
    ASSERT_NE(problem.m_pCurrentBoard, &shown);
    EXPECT_EQ(problem.m_pCurrentBoard->parent, &shown);
    EXPECT_EQ(DisplayedBoard, problem.m_pCurrentBoard);
}

INSTANTIATE_TEST_SUITE_P(Threads, StayAfterStopTest, testing::ValuesIn(kStayCases),
    [](const testing::TestParamInfo<StayCase>& row) { return std::string(row.param.name); });

// 1. Ra1-a2 Kg8-h8 on the rook mate: White mates with Ra2-a8.
const ProblemCase kRookLine = {kRookMate, 2, "", {{"a1", "a2"}, {"g8", "h8"}}};

// A run that ends while the window shows another problem writes the log line of the position it
// searched, with its own mode: the main solve's start position, an analysis's position; the
// all-solutions mark only for a run of all keys.
struct LogLineCase {
    const char* name;
    ProblemCase problem;
    uint16_t command;
    const char* after;  // what follows the position's placement
};
const LogLineCase kLogLineCases[] = {
    {"MainSolveFirstKey", {kRookMate, 2, "", {}}, 140,
        " #2: Engine has completed: 1 solution(s) found of the problem 1."},
    {"AnalysisFirstKey", kRookLine, 140, " #1: Engine has completed: 1 solution(s) found of the problem 1."},
    {"AnalysisAllKeys", kRookLine, 141,
        " #1 (AllSolutions) : Engine has completed: 1 solution(s) found of the problem 1."},
};
void PrintTo(const LogLineCase& row, std::ostream* out) { *out << row.name; }
class LeftRunLogTest : public ThreadOwnershipTest, public testing::WithParamInterface<LogLineCase> {};

TEST_P(LeftRunLogTest, NamesThePositionSearchedAndTheRunsMode)
{
    const LogLineCase& c = GetParam();
    MainWindow* window = StartOn(c.problem, {PromptAnswer::No});
    const TChessboard& shown = ShowLine(c.problem);
    const std::string placement = ToFENString(shown, true);
    {
        // The thread waits for the lock until the window has moved on.
        HeldDisplay held;
        ExecuteCommand(c.command);
        QTest::keyClick(window, Qt::Key_Right);
        ASSERT_EQ(Shown(), 2u);
    }
    ASSERT_TRUE(WaitFor(NoThreads, 180000));
    RunEvents(100);
    EXPECT_TRUE(HasBox("Thread solving problem 1 completed successfully.", "1 solution(s) found of the problem 1."));
    const std::string log = GuiLog();
    EXPECT_NE(log.find(placement + c.after), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Runs, LeftRunLogTest, testing::ValuesIn(kLogLineCases),
    [](const testing::TestParamInfo<LogLineCase>& row) { return std::string(row.param.name); });

// White's analysis left with No, the problem visited meanwhile (its line cannot be taken back
// while its run is marked) and left with No again: the box names the key from the position it
// searched, and the key hangs below that position on the problem's own line.
TEST_F(ThreadOwnershipTest, TheBoxNamesTheKeyFromThePositionSearched)
{
    MainWindow* window = StartOn(kRookLine, {PromptAnswer::No, PromptAnswer::No});
    TChessProblem& problem = *CurrentProblemPtr();
    TChessboard& shown = ShowLine(kRookLine);
    {
        HeldDisplay held;
        ExecuteCommand(140);
        QTest::keyClick(window, Qt::Key_Right);
        ASSERT_EQ(Shown(), 2u);
        QTest::keyClick(window, Qt::Key_Left);
        ASSERT_EQ(Shown(), 1u);
        ASSERT_EQ(DisplayedBoard, &shown);
        ExecuteCommand(150);
        ASSERT_EQ(DisplayedBoard, &shown);
        QTest::keyClick(window, Qt::Key_Right);
        ASSERT_EQ(Shown(), 2u);
    }
    ASSERT_TRUE(WaitFor(NoThreads, 180000));
    RunEvents(100);
    EXPECT_TRUE(HasBox("Thread solving problem 1 completed successfully.",
        "1 solution(s) found of the problem 1. problem 1: Ra2-a8"));
    ASSERT_NE(problem.m_pCurrentBoard, nullptr);
    EXPECT_EQ(problem.m_pCurrentBoard->parent, &shown);
    EXPECT_EQ(LastMoveText(*problem.m_pCurrentBoard), "Ra2-a8");
}

// The view's calls of the solving threads, watched: at the first call of a defence's thread after
// it has unmarked problem 1, the problem's temporary register is its own again: it knows the
// position `known` that the problem's register held before the run.
class UnmarkWatchView final : public ForwardingShellView {
public:
    UnmarkWatchView(TChessProblem& problem, const TChessboard& known) : m_rProblem(problem)
    {
        std::memcpy(m_aucKnown, known.squares, sizeof m_aucKnown);
    }
    void RunOnGuiThread(std::function<void()> call) override
    {
        if (!IsGuiThread() && !m_bSeen.load() && !IsProblemRunning(m_rProblem.m_nNumber, false)) {
            m_bKnown = Knows(m_rProblem, m_aucKnown);
            m_bSeen = true;
        }
        ForwardingShellView::RunOnGuiThread(std::move(call));
    }
    bool Seen() const { return m_bSeen.load(); }
    bool KnownAtUnmark() const { return m_bKnown; }
    static bool Knows(TChessProblem& problem, const uint8_t* squares)
    {
        return problem.m_regTemporary.Lookup(5, squares, 0, 0) != TAggregatedTemporaryChessboardRegister::kUnknown;
    }

private:
    TChessProblem& m_rProblem;
    uint8_t m_aucKnown[64];
    std::atomic<bool> m_bSeen{false};
    bool m_bKnown = false;  // written before m_bSeen, read after it
};

TEST_F(ThreadOwnershipTest, ADefenceGivesTheRegisterBackBeforeItUnmarksTheProblem)
{
    StartOn(kDefence);
    TChessProblem& problem = *CurrentProblemPtr();
    ShowLine(kDefence);
    // The problem's register knows a position of its own, in the table size the defence sets.
    const TChessboard& known = *problem.m_pStartBoard;
    problem.m_regTemporary.SetHashTableSize(0x4000, true);
    problem.m_regTemporary.InsertIntoSubregister(5, known.squares, 0, 0);
    ASSERT_TRUE(UnmarkWatchView::Knows(problem, known.squares));
    {
        UnmarkWatchView view(problem, known);
        ExecuteCommand(140);
        ASSERT_TRUE(WaitFor(NoThreads, 180000));
        RunEvents(100);
        ASSERT_TRUE(view.Seen());
        EXPECT_TRUE(view.KnownAtUnmark());
    }
    EXPECT_TRUE(UnmarkWatchView::Knows(problem, known.squares));
}

}  // namespace
}  // namespace thread_ownership
