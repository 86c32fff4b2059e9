// The window's solving threads without a window: they report through the shell view alone, so
// they run here without Qt, against a view that records what the window would have shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "problems/program_options.h"
#include "problems/value_scope.h"
#include "registers/chessboard_register.h"
#include "shell/black_defence_thread.h"
#include "shell/engine_move_thread.h"
#include "shell/heuristics_prompt.h"
#include "shell/main_solve_thread.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"
#include "shell/white_analysis_thread.h"
#include "support/notation.h"
#include "support/recording_prompt.h"
#include "support/refused_writes.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

// Keeps the view's calls as text lines; boxes go to its prompt.
class RecordingShellView final : public THeadlessShellView {
public:
    RecordingShellView() : m_previous(InstallShellView(this)) {}
    ~RecordingShellView() override { InstallShellView(m_previous); }
    RecordingShellView(const RecordingShellView&) = delete;
    RecordingShellView& operator=(const RecordingShellView&) = delete;

    void SetStatusText(const std::string& text) override { calls.push_back("status " + text); }
    // Shows the position after the move at once.
    TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t, TChessboard* parent) override
    {
        calls.push_back("animate " + std::to_string(move.from) + "-" + std::to_string(move.to));
        TChessboard& child = NextNodeSlot(board);
        const bool white = board.IsWhiteToMove();
        if (white ? MakeWhiteMoveNoKnightsCut(child, move) == kMoveRefused
                  : MakeBlackMoveNoMinorPieceCuts(child, move) != kMoveMade)
            return nullptr;
        if (parent)
            child.parent = parent;
        std::lock_guard guard(DisplayLock);
        DisplayedBoard = &child;
        return &child;
    }
    void NoteRunWork(uint32_t number, TRunWork work) override
    {
        calls.push_back("work " + std::to_string(number) + " " + std::to_string(static_cast<int>(work)));
    }
    platform::IPrompt* WindowPrompt() override { return &prompt; }
    void RefreshMenuState() override { calls.push_back("menus"); }

    std::vector<std::string> calls;
    RecordingPrompt prompt;

private:
    IShellView* m_previous;
};

class ShellThreadTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitPieceTables();
        EngineMoveRunning = 0;
        BlackDefenceThreadCount = 0;
        WhiteAnalysisThreadCount = 0;
    }
    void TearDown() override
    {
        std::lock_guard guard(DisplayLock);
        OpenCollection().m_mapProblems.clear();
        CurrentProblem = OpenCollection().m_mapProblems.end();
        DisplayedBoard = nullptr;
    }

    // A problem of the open collection, shown when `shown`, with the analysis data the window
    // gives the problem it starts a thread for.
    static TChessProblem& AddProblem(const PositionText& pieces, uint8_t type, bool shown)
    {
        auto problem = std::make_unique<TChessProblem>();
        problem->m_nNumber = 1;
        problem->m_byType = type;
        problem->m_shPlies = 3;
        problem->m_shOriginalPlies = 3;
        TChessboard& start = *problem->PrepareAnalysisData();
        PlacePieces(start, pieces);
        start.halfMovesLeft = 3;
        start.taskHalfMoves = 3;
        TrySetUpPosition(start, true);
        TChessProblem& added = *problem;
        std::lock_guard guard(DisplayLock);
        const auto entry = OpenCollection().m_mapProblems.emplace(1, std::move(problem)).first;
        if (shown) {
            CurrentProblem = entry;
            DisplayedBoard = added.m_pStartBoard;
        }
        return added;
    }

    RecordingShellView view;
};

TEST_F(ShellThreadTest, EngineMoveOfTheShownProblemIsAnimatedAndNamed)
{
    TChessProblem& played = AddProblem("Kh1 Qd1 ke8 rd5", PT_NOSTIPULATION, true);
    EngineMoveThread(played, *played.m_pStartBoard);
    const std::string animate = "animate " + std::to_string(Sq("d1")) + "-" + std::to_string(Sq("d5"));
    // The dispatcher marks the game running; the thread itself only reports.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"status ...wait...", animate, "status Qd1:d5"}));
    EXPECT_FALSE(IsProblemRunning(1, false));
    EXPECT_TRUE(view.prompt.shown.empty());
    EXPECT_EQ(EngineMoveRunning.load(), 0);
}

TEST_F(ShellThreadTest, EngineMoveOfAProblemNotShownIsToldInABox)
{
    TChessProblem& played = AddProblem("Kh1 Qd1 ke8 rd5", PT_NOSTIPULATION, false);
    EngineMoveThread(played, *played.m_pStartBoard);
    EXPECT_EQ(view.prompt.shown, (std::vector<std::string>{"Move made on chessboard of problem no 1|Qd1:d5"}));
}

TEST_F(ShellThreadTest, BlackDefenceWithOneLegalReplyNamesIt)
{
    // After Bg1-h2 Black has only h4-h3.
    TChessProblem& problem = AddProblem("Kb6 Bg1 ka8 ph4", PT_DIRECTMATE, true);
    TChessboard& shown = NextNodeSlot(*problem.m_pStartBoard);
    TMove bishop = MoveFromText("g1h2");
    ASSERT_NE(MakeWhiteMoveNoKnightsCut(shown, bishop), kMoveRefused);
    {
        std::lock_guard guard(DisplayLock);
        DisplayedBoard = &shown;
    }
    BlackDefenceThread(problem, shown, true);
    const auto named = std::find(view.calls.begin(), view.calls.end(), "status The only reply: h4-h3");
    EXPECT_NE(named, view.calls.end());
    EXPECT_EQ(BlackDefenceThreadCount.load(), 0);
}

TEST_F(ShellThreadTest, BlackDefenceOnAnIllegalPositionTellsTheError)
{
    TChessProblem& problem = AddProblem("Kb6 Bg1 ka8 ph4", PT_DIRECTMATE, true);
    TChessboard& shown = NextNodeSlot(*problem.m_pStartBoard);
    TMove bishop = MoveFromText("g1h2");
    ASSERT_NE(MakeWhiteMoveNoKnightsCut(shown, bishop), kMoveRefused);
    // A second white king: the set-up refuses the position.
    shown.squares[Sq("e1")] = WHITE_KING;
    BlackDefenceThread(problem, shown, false);
    ASSERT_EQ(view.prompt.shown.size(), 1u);
    EXPECT_EQ(view.prompt.shown[0].rfind("An error occurred|", 0), 0u) << view.prompt.shown[0];
    EXPECT_FALSE(IsProblemRunning(1, false));
    EXPECT_EQ(BlackDefenceThreadCount.load(), 0);
}

TEST_F(ShellThreadTest, WhiteAnalysisNamesTheShortestMate)
{
    // Rh8 mates at once; the king's steps mate in two.
    TChessProblem& problem = AddProblem("Kc6 Rh1 Rg7 ka8", PT_DIRECTMATE, true);
    WhiteMoveAnalysisThread(problem, *problem.m_pStartBoard, false);
    const auto status = std::find_if(view.calls.rbegin(), view.calls.rend(),
        [](const std::string& call) { return call.rfind("status ", 0) == 0; });
    ASSERT_NE(status, view.calls.rend());
    EXPECT_EQ(status->rfind("status Rh1-h8", 0), 0u) << *status;
    EXPECT_NE(status->find(" sec.)"), std::string::npos) << *status;
    EXPECT_EQ(WhiteAnalysisThreadCount.load(), 0);
    EXPECT_FALSE(IsProblemRunning(1, false));
}

// A store in the solved positions whose save cannot write the file (a full disk) is told in a
// box, in the program's language; the file keeps its old content.
TEST_F(ShellThreadTest, WhiteAnalysisTellsAFailedSaveOfTheSolvedPositions)
{
    ScratchDir folder({.workingDirectory = true, .solvedProblemsDB = true});
    // A lone king mates nobody: a long task the analysis settles without a search.
    TChessProblem& problem = AddProblem("Kh1 ka8", PT_DIRECTMATE, true);
    TChessboard& start = *problem.m_pStartBoard;
    problem.m_shPlies = 13;
    problem.m_shOriginalPlies = 13;
    start.halfMovesLeft = 13;
    start.taskHalfMoves = 13;
    problem.m_regSolved.LoadSolvedProblem(start.squares);
    const std::string path = problem.m_regSolved.CspdbPath();
    ASSERT_TRUE(problem.m_regSolved.SaveSolvedProblem());
    const std::string before = ScratchDir::Read(path);
    {
        ValueScope<int32_t> polish(LanguageId, 0);
        FailingCommits full;
        WhiteMoveAnalysisThread(problem, start, false);
    }
    EXPECT_EQ(problem.m_regSolved.LookupMate(13, start.squares, nullptr), kSolvedNo);
    const std::string box =
        "Ostrzeżenie|Błąd zapisu do pliku " + path + "\n\nPoprzednia wersja pliku pozostała bez zmian.";
    EXPECT_EQ(std::count(view.prompt.shown.begin(), view.prompt.shown.end(), box), 1)
        << testing::PrintToString(view.prompt.shown);
    EXPECT_EQ(ScratchDir::Read(path), before);
    ReportSolvedPositionsSave(path, true);
}

// A failed save of the solved positions is told once for its file, until a save of it works
// again; another file's failure is told too.
TEST_F(ShellThreadTest, ReportSolvedPositionsSaveTellsEachFailingFileOnce)
{
    const struct {
        const char* path;
        bool saved;
        bool told;
    } steps[] = {
        {"a.cspdb", true, false},
        {"a.cspdb", false, true},
        {"a.cspdb", false, false},
        {"b.cspdb", false, true},
        {"b.cspdb", true, false},
        {"b.cspdb", false, true},
        {"b.cspdb", true, false},
    };
    ValueScope<int32_t> english(LanguageId, 1);
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.path) + (step.saved ? " saved" : " failed"));
        view.prompt.shown.clear();
        ReportSolvedPositionsSave(step.path, step.saved);
        if (step.told) {
            EXPECT_EQ(view.prompt.shown,
                std::vector<std::string>{"Warning|Error writing to file " + std::string(step.path) +
                    "\n\nThe previous version of the file is kept."});
        } else {
            EXPECT_TRUE(view.prompt.shown.empty());
        }
    }
}

// Without a window the heuristics prompt shows no dialog: it answers that none could be shown
// and keeps no choice.
TEST(HeadlessShellView, HeuristicsPromptAnswersThatNoDialogWasShown)
{
    InitPieceTables();
    TChessboard board = BoardOf("Kb6 Qc7 ka8");
    EXPECT_EQ(HeuristicsPromptCallback(board, 0, nullptr), kHeuristicsDialogFailed);
    EXPECT_EQ(KeptHeuristicsChoice().kind, 0);
    EXPECT_FALSE(HeuristicsDialogOpen.load());
}

}  // namespace
