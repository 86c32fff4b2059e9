#include "shell/heuristics_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "gui/busy_indicator.h"
#include "gui/dialog_fields.h"
#include "gui/heuristics_dialog.h"
#include "gui/heuristics_dialog_read.h"
#include "gui/progress_panel.h"
#include "heuristics/heuristic_flags.h"
#include "modal_dialog.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "problems/program_options.h"
#include "scripted_prompt.h"
#include "view_fixture.h"

namespace {

class HeuristicsPromptTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        LanguageId = 1;
        ForgetKeptHeuristicsChoice();
    }
    void TearDown() override
    {
        ForgetKeptHeuristicsChoice();
        LanguageId = m_language;
        ViewFixture::TearDown();
    }

    // Runs the prompt for `node` on this (the GUI) thread and lets `drive` work the dialog; answers
    // the prompt's answer, and in `opened` whether a dialog came up.
    static int Prompt(TChessboard& node, const std::function<void(QWidget*)>& drive, bool* opened = nullptr)
    {
        int answer = 0;
        const bool driven = DriveModal([&] { answer = HeuristicsPromptCallback(node, 0, nullptr); }, drive);
        if (opened)
            *opened = driven;
        return answer;
    }
    static void Click(QWidget* dialog, int id) { dialog->findChild<QAbstractButton*>(ControlName(id))->click(); }

    const int32_t m_language = LanguageId;
    ScriptedPrompt m_prompt;
};

TEST_F(HeuristicsPromptTest, OkKeepsTheChoiceForTheRestOfTheSolve)
{
    TChessboard& node = *AddProblem(1, {"Kg1", "Ra1", "Rb1", "kh8"}).PrepareAnalysisData();
    bool opened = false;
    EXPECT_EQ(Prompt(
                  node,
                  [](QWidget* d) {
                      SetDlgCheck(d, 1070, true);
                      Click(d, 1);
                  },
                  &opened),
        1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(node.heuristics, SH_SAVEQUEENROOK);
    const THeuristicsSnapshot kept = KeptHeuristicsChoice();
    EXPECT_EQ(kept.kind, 1);
    EXPECT_EQ(kept.heuristics, SH_SAVEQUEENROOK);
    EXPECT_EQ(LastHeuristicsSnapshot.heuristics, SH_SAVEQUEENROOK);
    EXPECT_FALSE(HeuristicsDialogOpen.load());

    // A second prompt of the same solve opens no dialog and answers 1.
    EXPECT_EQ(Prompt(
                  node, [](QWidget* d) { Click(d, 2); }, &opened),
        1);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(HeuristicsDialogOpen.load());

    // A new solve forgets the choice.
    ForgetKeptHeuristicsChoice();
    EXPECT_EQ(Prompt(
                  node, [](QWidget* d) { Click(d, 2); }, &opened),
        2);
    EXPECT_TRUE(opened);
}

TEST_F(HeuristicsPromptTest, CancelEscapeAndTheCloseBoxAnswerTwoAndKeepNothing)
{
    TChessboard& node = *AddProblem(1, {"Kg1", "Ra1", "kh8"}).PrepareAnalysisData();
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* d) { Click(d, 2); },
        [](QWidget* d) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(d, &escape);
        },
        [](QWidget* d) { d->close(); },
    };
    for (const auto& way : ways) {
        EXPECT_EQ(Prompt(node, way), 2);
        EXPECT_EQ(KeptHeuristicsChoice().kind, 0);
        EXPECT_FALSE(HeuristicsDialogOpen.load());
    }
}

// The time the dialog is open is paused time: the problem's run counts neither busy nor its time
// while it is open, and the run's clock stands still.
TEST_F(HeuristicsPromptTest, TheDialogTimeIsNotSolvingTime)
{
    TChessProblem& problem = AddProblem(7, {"Kg1", "Ra1", "kh8"});
    TChessboard& node = *problem.PrepareAnalysisData();
    problem.m_runClock.Reset();
    platform::FakeClock clock(5000);
    platform::ScopedClock scoped(clock);
    OpenRunAccount(1, problem);
    NoteRunWork(7, TRunWork::SearchBegins);
    ASSERT_TRUE(ProblemTimerRunning(7));
    ASSERT_EQ(BusyCount.load(), 1);
    bool timerWhileOpen = true;
    bool clockWhileOpen = false;
    int32_t busyWhileOpen = -1;
    const uint64_t runBefore = problem.m_runClock.Now();
    EXPECT_EQ(Prompt(node,
                  [&](QWidget* d) {
                      QCoreApplication::processEvents();
                      timerWhileOpen = ProblemTimerRunning(7);
                      clockWhileOpen = problem.m_runClock.Paused();
                      busyWhileOpen = BusyCount.load();
                      clock.Advance(4200);
                      Click(d, 1);
                  }),
        1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(timerWhileOpen);
    EXPECT_EQ(busyWhileOpen, 0);
    EXPECT_TRUE(ProblemTimerRunning(7));
    EXPECT_EQ(BusyCount.load(), 1);
    EXPECT_TRUE(clockWhileOpen);
    EXPECT_FALSE(problem.m_runClock.Paused());
    EXPECT_EQ(problem.m_runClock.PausedMs(), 4200u);
    EXPECT_EQ(problem.m_runClock.Now(), runBefore);
    NoteRunWork(7, TRunWork::SearchEnds);
    CloseRunAccount(1);

    // Without a run of the problem nothing is counted.
    ForgetKeptHeuristicsChoice();
    EXPECT_EQ(Prompt(node, [](QWidget* d) { Click(d, 1); }), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ProblemTimerRunning(7));
    EXPECT_EQ(BusyCount.load(), 0);
}

// From a solving thread the dialog runs on the GUI thread, which the solving thread waits for;
// the answer reaches the pre-analysis through the problem's report callback.
TEST_F(HeuristicsPromptTest, ASolvingThreadWaitsForTheDialogOnTheGuiThread)
{
    TChessProblem& problem = AddProblem(1, {"Kg1", "Ra1", "kh8"});
    TChessboard& node = *problem.PrepareAnalysisData();
    int answer = 0;
    std::atomic<bool> done = false;
    bool dialogOnGuiThread = false;
    const bool driven = DriveModal(
        [&] {
            auto solving = platform::StartOwnThread([&] {
                const THeuristicsPromptRequest request{&node, 0, nullptr, &answer};
                HeuristicsPromptReport(&problem, &request);
                done = true;
            });
            while (!done)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            solving->Join();
        },
        [&](QWidget* d) {
            dialogOnGuiThread = d->thread() == QCoreApplication::instance()->thread();
            SetDlgCheck(d, 1060, true);
            Click(d, 1);
        });
    EXPECT_TRUE(driven);
    EXPECT_TRUE(dialogOnGuiThread);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(node.heuristics, SH_DONTRECEDEBLACKKING);
}

// While one dialog is open a second prompting thread waits; when it may go on, the choice kept
// from the first dialog answers it without a dialog of its own.
TEST_F(HeuristicsPromptTest, ASecondPromptWaitsForTheOpenDialog)
{
    TChessboard& node = *AddProblem(1, {"Kg1", "Ra1", "kh8"}).PrepareAnalysisData();
    ASSERT_EQ(Prompt(node,
                  [](QWidget* d) {
                      SetDlgCheck(d, 1060, true);
                      Click(d, 1);
                  }),
        1);
    TChessboard& other = *AddProblem(2, {"Kg1", "Rb1", "kh8"}).PrepareAnalysisData();
    HeuristicsDialogOpen.store(true);
    std::atomic<int> answer = 0;
    auto second = platform::StartOwnThread([&] { answer = HeuristicsPromptCallback(other, 0, nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(answer.load(), 0);
    HeuristicsDialogOpen.store(false);
    second->Join();
    EXPECT_EQ(answer.load(), 1);
    EXPECT_FALSE(HeuristicsDialogOpen.load());
}

}  // namespace
