#pragma once
// Test helper: the window's runs as the run tests start them. Problem 1 is the run's problem with
// the run's position shown, problem 2 a mate in two to leave for; the fixture stops whatever
// still runs at its end and waits for it.

#include <QAction>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "board/make_move.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/solving.h"
#include "gui/view_state.h"
#include "hand_move.h"
#include "program_fixture.h"
#include "shell/program_globals.h"
#include "shell/regression_test.h"
#include "shell/running_problems.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "threads/level_launcher.h"
#include "window_commands.h"

namespace run_mark {

// The kinds of the window's runs.
enum class Run : uint8_t { MainSolve, WhiteAnalysis, BlackDefence, EngineMove, HandMoveAnswer, Show, TestSolve };

inline const char* RunName(Run run)
{
    switch (run) {
    case Run::MainSolve: return "MainSolve";
    case Run::WhiteAnalysis: return "WhiteAnalysis";
    case Run::BlackDefence: return "BlackDefence";
    case Run::EngineMove: return "EngineMove";
    case Run::HandMoveAnswer: return "HandMoveAnswer";
    case Run::Show: return "Show";
    case Run::TestSolve: return "TestSolve";
    }
    return "";
}

// A mate in five on one thread; after 1. Qc2-f5 Black cannot escape, with 8 half-moves left.
constexpr const char* kMateInFive = "1K6/8/3k4/1PN5/2pp4/8/2Q5/8";
constexpr const char* kInitialPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
// Problem 2, the window's next problem: a mate in two with the one key Qd1-d6.
constexpr const char* kOneKey = "1K2k2r/8/8/8/N1Q5/8/8/3Q4";
// A mate in two with the one key Ra1-a6, mirrored Rh1-h6: no castling keeps the regression test
// from mirroring it.
constexpr const char* kMirrorableMateInTwo = "kbK5/pp6/1P6/8/8/8/8/R7";
// A mate in seven whose search runs long enough to be paused.
constexpr const char* kMateInSeven = "1kN4B/p7/5P1p/3P2pp/3K3n/8/8/4R3";
// The mate in six as a mate in seven: its first key (Qc2:c4) comes at once, its search for every
// key lasts far longer than a test, and a run of its 13 half-moves that completes is recorded.
constexpr const char* kEarlyKey = "1K6/8/3k4/1PN5/2pp4/7N/2Q5/8";
// A short mate in two, key Ra1-a6; after 1... b7:a6, b6-b7 mates.
constexpr const char* kShort = kMirrorableMateInTwo;
// Problem 2's placement: its lines in the GUI log are not problem 1's.
inline const std::string kSecondPlacement = std::string(kOneKey) + " ";
// The time limit the run tests set, and how far their clock jumps past it.
constexpr int32_t kLimitSeconds = 64;
constexpr uint64_t kJumpMs = 65000;

// The problem whose first root worker fails as it starts, with kWorkerFailure: install
// FailFirstWorker as the root workers' start gate.
constexpr const char* kWorkerFailure = "scripted worker failure";
inline std::atomic<TChessProblem*> FailingProblem{nullptr};
inline bool FailFirstWorker(uint8_t index)
{
    if (TChessProblem* problem = FailingProblem.load(); problem && index == 0)
        RaiseWorkerError(problem, kWorkerFailure);
    return true;
}

// The kinds of run a table asks for with the user's commands, the quick and the full regression
// test among them.
enum class RunKind : uint8_t {
    MainSolve,
    AllSolutions,
    Show,
    WhiteAnalysis,
    BlackDefence,
    EngineMove,
    HandMoveAnswer,
    QuickTest,
    FullTest
};

inline const char* RunKindName(RunKind kind)
{
    switch (kind) {
    case RunKind::MainSolve: return "MainSolve";
    case RunKind::AllSolutions: return "AllSolutions";
    case RunKind::Show: return "Show";
    case RunKind::WhiteAnalysis: return "WhiteAnalysis";
    case RunKind::BlackDefence: return "BlackDefence";
    case RunKind::EngineMove: return "EngineMove";
    case RunKind::HandMoveAnswer: return "HandMoveAnswer";
    case RunKind::QuickTest: return "QuickTest";
    case RunKind::FullTest: return "FullTest";
    }
    return "";
}
inline bool IsTestRun(RunKind kind) { return kind == RunKind::QuickTest || kind == RunKind::FullTest; }
// The runs through the solve driver: the solves from the start board, the test's among them.
inline bool ThroughTheDriver(RunKind kind)
{
    return kind == RunKind::MainSolve || kind == RunKind::AllSolutions || kind == RunKind::Show || IsTestRun(kind);
}
inline bool IsGameRun(RunKind kind) { return kind == RunKind::EngineMove || kind == RunKind::HandMoveAnswer; }
// The rows of a table's kinds: `kinds` as they are, then the quick and the full test's run on the
// problem (0) and on its mirror (1).
inline std::vector<std::pair<RunKind, uint8_t>> KindsWithTestRuns(std::initializer_list<RunKind> kinds)
{
    std::vector<std::pair<RunKind, uint8_t>> rows;
    for (const RunKind kind : kinds)
        rows.emplace_back(kind, 0);
    for (const RunKind kind : {RunKind::QuickTest, RunKind::FullTest})
        for (const uint8_t mirror : {0, 1})
            rows.emplace_back(kind, mirror);
    return rows;
}
// A row's name: the kind, with the test's run index.
inline std::string RunKindRowName(RunKind kind, uint8_t mirror)
{
    return std::string(RunKindName(kind)) + (IsTestRun(kind) ? "M" + std::to_string(mirror) : std::string());
}

inline bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

inline std::string MateEntry(int number, const char* fen, int moves, const char* keywords = " THREADS 1")
{
    return std::to_string(number) + " #" + std::to_string(moves) + keywords + "\n{\n\tDescription: problem " +
        std::to_string(number) + "\n\tFEN: " + fen + "\n}\n";
}
inline std::string GameEntry(int number)
{
    return std::to_string(number) + " \n{\n\tDescription: game\n\tFEN: " + kInitialPosition + "\n}\n";
}

// The moves from the problem's start board to `node`.
inline size_t LineLength(const TChessProblem& problem, const TChessboard* node)
{
    size_t moves = 0;
    for (; node && node != problem.m_pStartBoard; node = node->parent)
        ++moves;
    return moves;
}

inline size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class RunMarkFixture : public ProgramFixture {
protected:
    void TearDown() override
    {
        EndEverything();
        ProgramFixture::TearDown();
    }

    MainWindow* StartWith(const std::string& entries)
    {
        window = Start(scratch->Write("problems.cp", "UTF-8\n" + entries));
        RunEvents(50);
        return window;
    }
    bool HasBox(const char* head) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (StartsWith(box.text, head) || StartsWith(box.caption, head))
                return true;
        return false;
    }
    static bool NoWork()
    {
        return SolvingThreadCount() == 0 && !IsAnyProblemRunning() && !RegressionThreadAlive.load() &&
            AnimationCount.load() == 0 && WhiteAnalysisThreadCount.load() == 0 && BlackDefenceThreadCount.load() == 0;
    }
    // Nothing runs, no show goes on and no regression test.
    static bool AllEnded() { return NoWork() && MainVariantShowState.load() == 0 && !RegressionTestRunning.load(); }
    // Whether the main menu offers command `id`.
    static bool MenuEnabled(uint16_t id)
    {
        for (const QAction* action : FindMenuActions(ProgramMenus().mainMenu.data(), id))
            if (action->isEnabled())
                return true;
        return false;
    }
    // A leaving's question is answered Yes, the last problem's and the save's No, and the
    // regression test runs on the mirror when `mirror` is 1.
    void AnswerARunsQuestions(uint8_t mirror) const
    {
        using namespace window_commands;
        using platform::PromptAnswer;
        prompt->AnswerWith([mirror](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
            if (StartsWith(box.text, kNavigationText))
                return PromptAnswer::Yes;
            if (StartsWith(box.text, kLastProblemText) || StartsWith(box.text, kSaveText))
                return PromptAnswer::No;
            if (StartsWith(box.text, "Regression tests are usually"))
                return mirror ? PromptAnswer::Yes : PromptAnswer::No;
            return std::nullopt;
        });
    }
    // A search to be caught at some moment may end before the command comes: `play`, which
    // answers whether it caught it, then starts again on a fresh window, at most `attempts` times.
    template <class Play>
    void PlayOnFreshWindows(int attempts, const char* missed, Play play)
    {
        for (int attempt = 1; !play(); ++attempt) {
            ASSERT_LT(attempt, attempts) << missed;
            RunMarkFixture::TearDown();
            ProgramFixture::SetUp();
        }
    }
    void EndEverything()
    {
        RegressionTestRunning.store(false);
        MainVariantShowState.store(0);
        for (auto& [number, problem] : OpenCollection().m_mapProblems) {
            problem->m_ctl.m_bStopRequested.store(1);
            problem->m_ctl.StopAll();
        }
        EXPECT_TRUE(WaitFor(NoWork, 180000));
        RunEvents(50);
        JoinRegressionThread();
    }
    // Plays `from`-`to` below `board` without showing it; the new board.
    static TChessboard& Play(TChessboard& board, const char* from, const char* to)
    {
        TChessboard& next = NextNodeSlot(board);
        TMove move = MakeMove(Sq(from), Sq(to));
        EXPECT_TRUE(MakeShownMove(next, move)) << from << "-" << to;
        return next;
    }
    // Plays `from`-`to` on the board with the mouse.
    void PlayByHand(const char* from, const char* to) const { ::PlayByHand(window->View(), from, to); }
    std::string GuiLog() const { return ScratchDir::Read(scratch->File("zeduzEDI.log")); }
    std::string RegressionLog() const { return ScratchDir::Read(scratch->File("RegressionTest.log")); }

    // Starts the window on problem 1, `run`'s problem with its position shown, and problem 2, the
    // mate in two. The run's problem is `mate` (a mate in `moves` from its start board) or, for
    // the engine's runs, a game. The run's problem.
    TChessProblem* SetUpRunOf(run_mark::Run run, const std::string& mate = MateEntry(1, kMateInFive, 5))
    {
        const bool game = run == Run::EngineMove || run == Run::HandMoveAnswer;
        StartWith((game ? GameEntry(1) : mate) + MateEntry(2, kOneKey, 2, ""));
        TChessProblem* problem = CurrentProblemPtr();
        TChessboard& start = *problem->m_pStartBoard;
        if (run == Run::WhiteAnalysis)
            ShowBoardNode(&Play(Play(start, "c2", "f5"), "c4", "c3"), false);
        else if (run == Run::BlackDefence)
            ShowBoardNode(&Play(start, "c2", "f5"), false);
        return problem;
    }
    // Asks for `kind`, as the user does: its command, or a hand move on a game.
    void AskForRun(RunKind kind) const
    {
        switch (kind) {
        case RunKind::AllSolutions: ExecuteCommand(window_commands::kSolveAll); break;
        case RunKind::Show: ExecuteCommand(window_commands::kSolveAndShow); break;
        case RunKind::HandMoveAnswer: PlayByHand("e2", "e4"); break;
        case RunKind::QuickTest: ExecuteCommand(window_commands::kQuickTest); break;
        case RunKind::FullTest: ExecuteCommand(window_commands::kFullTest); break;
        default: ExecuteCommand(window_commands::kSolve); break;
        }
    }
    // Asks for `run`, as the user does.
    void AskForRun(run_mark::Run run) const
    {
        switch (run) {
        case Run::Show: ExecuteCommand(window_commands::kSolveAndShow); break;
        case Run::TestSolve: ExecuteCommand(window_commands::kQuickTest); break;
        case Run::HandMoveAnswer: PlayByHand("e2", "e4"); break;
        default: ExecuteCommand(window_commands::kSolve); break;
        }
    }

    MainWindow* window = nullptr;
};

}  // namespace run_mark
