// What the solving threads and the window share, driven from both sides at once so that the
// ThreadSanitizer run sees every path: the start board a main solve sets up and searches while
// the window paints and checks it for changes, the shown board after a pass, the list of running
// problems, and the line an analysis still writes while the next start is asked.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/make_move.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/menu_state.h"
#include "gui/solving.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "moment_hold.h"
#include "platform/prompt.h"
#include "platform/thread.h"
#include "precalc_data.h"
#include "program_fixture.h"
#include "search/search_control.h"
#include "shell/running_problems.h"
#include "support/notation.h"

namespace {

// A #11 that keeps the search busy until it is stopped.
constexpr const char* kLongSearch = "8/8/8/k7/8/1K6/1Q6/7q";

class SolvingThreadsTest : public ProgramFixture {
protected:
    static bool NoSolveRuns() { return !IsAnyProblemRunning() && SolvingThreadCount() == 0; }
};

}  // namespace

// While a main solve sets up and searches the start board, the window paints and asks whether
// the problem was changed: it reads the squares taken with the board's copy, so the problem
// never looks changed and the solve's writes are never read.
TEST_F(SolvingThreadsTest, WindowChecksTheStartBoardOfARunningSolveOnItsCopy)
{
    MainWindow* window = Start(scratch->Write("problems.cp",
        std::string("UTF-8\n1 #11\n{\n\tDescription: problem 1\n\tFEN: ").append(kLongSearch).append("\n}\n")));
    ASSERT_NE(window, nullptr);
    RunEvents(50);
    ASSERT_FALSE(IsProblemModified());
    ExecuteCommand(140);
    ASSERT_TRUE(IsCurrentProblemRunning());
    int checks = 0;
    WaitFor(
        [&] {
            window->View()->repaint();
            EXPECT_FALSE(IsProblemModified());
            return ++checks >= 50;
        },
        20000);
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    RunEvents(50);
    EXPECT_FALSE(IsProblemModified());
}

// A solving thread's end of a pass shows the start board again only through a queued call: the
// shown board changes on the window's thread, which reads it meanwhile.
TEST_F(SolvingThreadsTest, PassDoneFromASolvingThreadChangesTheShownBoardOnTheWindowsThread)
{
    TChessProblem& problem = AddProblem(1, "Kc6 Rh1 ka8", 2);
    Show(1);
    TChessboard& child = NextNodeSlot(*problem.m_pStartBoard);
    TMove move = MoveFromText("h1h8");
    ASSERT_NE(MakeWhiteMoveNoKnightsCut(child, move), kMoveRefused);
    {
        std::lock_guard guard(DisplayLock);
        DisplayedBoard = &child;
    }
    std::atomic<bool> done{false};
    auto solving = platform::StartOwnThread([&] {
        for (int i = 0; i < 50; ++i)
            OnProblemPassDone(&problem, nullptr);
        done = true;
    });
    // Only this thread writes the shown board, so it reads it without the lock; the queued calls
    // wait until it handles its events.
    int kings = 0;
    do
        kings += DisplayedBoard->squares[Sq("a8")] == BLACK_KING;
    while (!done);
    solving->Join();
    EXPECT_GT(kings, 0);
    EXPECT_EQ(DisplayedBoard, &child);
    QCoreApplication::processEvents();
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
}

// An analysis stays marked while it plays its key on the shown line. A start asked meanwhile
// comes once the run has ended and takes the board shown then: no second analysis sets up the
// line the first one still writes.
TEST_F(SolvingThreadsTest, AStartWhileAnAnalysisPlaysItsKeyWaitsForItsEnd)
{
    MainWindow* window = Start(
        scratch->Write("problems.cp", "UTF-8\n1 #2\n{\n\tDescription: problem 1\n\tFEN: k7/8/2K5/8/8/8/8/7R\n}\n"));
    ASSERT_NE(window, nullptr);
    RunEvents(50);
    TChessProblem& problem = *CurrentProblemPtr();
    TChessboard& afterWhite = NextNodeSlot(*problem.m_pStartBoard);
    TMove white = MoveFromText("c6b6");
    ASSERT_NE(MakeWhiteMoveNoKnightsCut(afterWhite, white), kMoveRefused);
    TChessboard& shown = NextNodeSlot(afterWhite);
    TMove black = MoveFromText("a8b8");
    ASSERT_NE(MakeBlackMove(shown, black), kMoveRefused);
    ShowBoardNode(&shown, false);
    {
        MomentHold hold(TRunMoment::Animation);
        ExecuteCommand(140);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }));
        ASSERT_TRUE(IsCurrentProblemRunning());
        ASSERT_EQ(DisplayedBoard, &shown);
        const size_t threads = SolvingThreadCount();
        ExecuteCommand(140);
        EXPECT_EQ(SolvingThreadCount(), threads);
        EXPECT_TRUE(prompt->Boxes().empty());
        hold.Release();
        ASSERT_TRUE(WaitFor(NoSolveRuns));
    }
    // The key gave mate: nothing more to analyse, and no thread was started.
    ASSERT_NE(DisplayedBoard, nullptr);
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, 0);
    EXPECT_FALSE(DisplayedBoard->lastMove.Differs(MoveFromText("h1h8")));
    EXPECT_EQ(SolvingThreadCount(), 0u);
    EXPECT_TRUE(WaitFor(NoSolveRuns));
}

// Solving threads mark and unmark their problems while the window asks which run: the list
// is read and written only under its locks, and the menus are refreshed on the window's thread.
TEST_F(SolvingThreadsTest, RunningListWrittenBySolvingThreadsWhileTheWindowReadsIt)
{
    AddProblem(1, "Kc6 Rh1 ka8", 2);
    Show(1);
    std::atomic<int> finished{0};
    std::vector<std::unique_ptr<platform::Thread>> solving;
    for (uint32_t number = 1; number <= 4; ++number)
        solving.push_back(platform::StartOwnThread([&finished, number] {
            for (int i = 0; i < 200; ++i) {
                MarkProblemRunning(true, number);
                MarkProblemRunning(false, number);
            }
            ++finished;
        }));
    while (finished < 4) {
        IsProblemRunning(1, false);
        IsAnyProblemRunning();
        IsCurrentProblemRunning();
        QCoreApplication::processEvents();
    }
    for (const auto& t : solving)
        t->Join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsAnyProblemRunning());
    EXPECT_FALSE(IsCurrentProblemRunning());
}

namespace {

// The program's prompt during a verification: its first question, asked on the verification's
// worker, is where the user presses Stop; the answer waits until the stop is in force (at most
// ten seconds), so that the run sees it before its first position.
class StopAtFirstQuestion : public platform::IPrompt {
public:
    explicit StopAtFirstQuestion(TChessProblem& problem) : m_rProblem(problem)
    {
        m_previous = platform::InstallProgramPrompt(this);
    }
    ~StopAtFirstQuestion() override { platform::InstallProgramPrompt(m_previous); }
    StopAtFirstQuestion(const StopAtFirstQuestion&) = delete;
    StopAtFirstQuestion& operator=(const StopAtFirstQuestion&) = delete;

    platform::PromptAnswer Ask(const std::string&, const std::string&, platform::PromptIcon,
        platform::PromptButtons) override
    {
        if (!m_bAsked.exchange(true)) {
            PostToGuiThread([] { ExecuteCommand(142); });
            for (int i = 0; i < 1000 && m_rProblem.m_ctl.State() < CS_STOP; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            m_bStopSeen = m_rProblem.m_ctl.State() >= CS_STOP;
        }
        return platform::PromptAnswer::No;
    }
    void Notify(const std::string&, const std::string&, platform::PromptIcon) override {}

    std::atomic<bool> m_bStopSeen{false};

private:
    TChessProblem& m_rProblem;
    std::atomic<bool> m_bAsked{false};
    platform::IPrompt* m_previous = nullptr;
};

}  // namespace

// Stop pressed while a data verification runs on its worker reaches the run: the window's
// events go on during the run, and the Stop command is not dropped as a second command.
TEST_F(SolvingThreadsTest, StopDuringAVerificationEndsIt)
{
    const PrecalcData data;
    MainWindow* window = Start(scratch->Write("problems.cp", "UTF-8\n" + ProblemEntry(1, "k7/8/2K5/8/8/8/8/7R")));
    ASSERT_NE(window, nullptr);
    RunEvents(50);
    TChessProblem* problem = CurrentProblemPtr();
    ASSERT_NE(problem, nullptr);
    StopAtFirstQuestion user(*problem);
    ExecuteCommand(206);
    EXPECT_TRUE(user.m_bStopSeen);
    EXPECT_FALSE(IsAnyProblemRunning());
}
