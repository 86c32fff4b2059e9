/*
 * Drives a real main window with synthetic mouse, tooltip and paint events and checks what comes
 * back through the window state, the tooltip records and the scripted prompts. Those records and
 * flags are shared by the whole process, so the fixture resets them before it builds the window
 * and again after it destroys it. Painting and closing may leave work queued in the event loop,
 * which is why several tests drain it before they look at a result. Two plain tests need no window
 * and check the tray decision and the tooltip lookup from tables of cases.
 */
#include "gui/main_window.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "gui/board_view.h"
#include "gui/tooltips.h"
#include "gui/window_state.h"
#include "platform/thread.h"
#include "problems/program_options.h"
#include "problems/value_scope.h"
#include "scripted_prompt.h"
#include "support/scratch_dir.h"
#include "view_fixture.h"

namespace {

// Compared with the prompt's text character for character, so the wording, spelling and line
// breaks here must stay identical to the window's own.
constexpr const char* kScalingWarningText =
    "It looks like non-standard display scaling is on (it is a non-standard enlargement of displayed elements on "
    "relatively small monitors with high resolution to make them more visible).\n\nNon-standard scaling can "
    "occassionally cause display problems in this program. If you experience such problems, it is recommended to "
    "switch to standard scaling or set scaling off (reduce to 100%) in display settings.\n\nSelect 'No' to prevent "
    "displaying this message again.";

// A main window around a view of the kings, with its child controls.
class MainWindowTest : public ViewFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first and the reset next, so the window is built and first
        // painted from known state. The view must be in MainView before the problem is shown.
        ViewFixture::SetUp();
        ResetWindowState();
        AddProblem(1, "Ke1 ke8");
        window = std::make_unique<MainWindow>();
        MainView = window->View();
        Show(1);
        window->show();
        window->CreateChildControls();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Cleared while the view still exists, so MainView doesn't refer to a view that went away
        // with its window.
        MainView.clear();
        window.reset();
        ResetWindowState();
        ViewFixture::TearDown();
    }
    static void ResetWindowState()
    {
        WindowState().paint.scalingWarningShown = false;
        WindowState().paint.nonStandardScaling = false;
        WindowState().mouse.descriptionLinks = {};
        WindowState().mouse.cursorOverLink = false;
        WindowState().mouse.mouseMoveInProgress = false;
        WindowState().panel.showRemainingMoveCount = false;
        // Closing the window waits on this flag, so a true left behind by one test could hold up
        // the next.
        RegressionThreadAlive = false;
        ToolTips().moveCells = {};
        ToolTips().controls = {};
    }
    // The event is sent directly, not queued, so the handler has finished when this returns and
    // its effects can be checked at once. The real pointer is not moved.
    void MoveMouse(const QPoint& point) const
    {
        QMouseEvent move(QEvent::MouseMove, point, window->View()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(window->View(), &move);
    }
    void AskForToolTip(QWidget* widget, const QPoint& point) const
    {
        QHelpEvent help(QEvent::ToolTip, point, widget->mapToGlobal(point));
        QCoreApplication::sendEvent(widget, &help);
    }
    // A tooltip fades out: true once it is gone.
    static bool ToolTipHidden()
    {
        // The event loop has to run for the fade to proceed. The wait is limited to two seconds,
        // after which a tip still on screen gives false.
        QElapsedTimer timer;
        timer.start();
        while (QToolTip::isVisible() && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !QToolTip::isVisible();
    }
    static void Drain()
    {
        // Handling one event can post another, so a few passes are made to let follow-up work run
        // as well.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<MainWindow> window;
};

using ScalingWarningTest = MainWindowTest;
using WindowToolTipTest = MainWindowTest;
using MouseMoveTest = MainWindowTest;

}  // namespace

TEST_F(MainWindowTest, HasTheViewsFixedSize)
{
    EXPECT_EQ(window->objectName(), "mainWindow");
    EXPECT_EQ(window->View()->size(), QSize(kViewWidth, kViewHeight));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // The window follows the view when the panel grows.
    WindowState().panel.largeProgressPanel = true;
    ResizeMainWindow();
    EXPECT_EQ(window->View()->height(), kViewHeight + ProgressPanelExtraHeight());
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // Only a lower bound, since the window may be taller than the view it holds.
    EXPECT_GE(window->height(), kViewHeight + ProgressPanelExtraHeight());
}

TEST_F(MainWindowTest, CheckBoxSetsTheRemainingMoveCount)
{
    QCheckBox* box = window->findChild<QCheckBox*>("c502");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, window->RemainingMovesBox());
    EXPECT_EQ(box->geometry(), QRect(610, 494, 9, 10));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(WindowState().panel.showRemainingMoveCount);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(WindowState().panel.showRemainingMoveCount);
    // Made once, however often it is asked for.
    window->CreateChildControls();
    EXPECT_EQ(window->findChildren<QCheckBox*>().size(), 1);
}

TEST_F(MainWindowTest, ClosingWaitsForTheRegressionThread)
{
    RegressionTestRunning = true;
    RegressionThreadAlive = true;
    std::atomic<bool> ended{false};
    // Nothing in the test clears RegressionTestRunning, so this loop ends only if closing the
    // window does it. The thread then lingers for 200 ms, and a close that waited for the first
    // flag alone would return with ended still false.
    auto regression = platform::StartOwnThread([&] {
        // The test's end is seen before the thread leaves its body.
        while (RegressionTestRunning)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Set before the alive flag is cleared, so whoever waits for that flag is sure to find
        // ended true.
        ended = true;
        RegressionThreadAlive = false;
    });
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(window->isVisible());
    // The thread's body refers to the local ended, so it must be over before the test returns.
    regression->Join();
}

TEST(ShouldMinimizeToTray, FollowsTheSettingAndCtrl)
{
    struct Case {
        uint8_t setting;
        bool ctrl;
        bool tray;
    };
    // Setting 0 keeps the window out of the tray and 1 sends it there, whatever Ctrl says. With 2
    // the key decides, and 7 with Ctrl held gives the same answer as 2.
    const Case cases[] = {
        {0, false, false},
        {0, true, false},
        {1, false, true},
        {1, true, true},
        {2, false, false},
        {2, true, true},
        {7, true, true},
    };
    for (const Case& c : cases) {
        // The cast prints the setting as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << "setting " << int(c.setting) << " ctrl " << c.ctrl);
        EXPECT_EQ(ShouldMinimizeToTray(c.setting, c.ctrl), c.tray);
    }
}

TEST_F(MainWindowTest, WithoutTrayMinimisingOnlyMinimises)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this display has a notification area";
    // Setting 1 asks for the tray even without Ctrl, so the missing icon below is due to the
    // display having no tray.
    const ValueScope always(MinimizeToTray, uint8_t{1});
    window->showMinimized();
    Drain();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(TrayIconShown());
}

TEST_F(ScalingWarningTest, NoIsKeptInTheOptions)
{
    // The options file is looked for in the working directory, so the test makes that a scratch
    // folder.
    ScratchDir folder(ScratchOptions{.workingDirectory = true});
    const ValueScope dismissed(ScalingWarningDismissed, uint8_t{0});
    ScriptedPrompt prompt({platform::PromptAnswer::No});
    WindowState().paint.nonStandardScaling = true;
    window->View()->repaint();
    Drain();
    // A second repaint with scaling still on must not ask again; the single box counted below
    // covers both.
    window->View()->repaint();
    Drain();
    const auto boxes = prompt.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Information");
    EXPECT_EQ(boxes[0].text, kScalingWarningText);
    EXPECT_EQ(boxes[0].icon, platform::PromptIcon::Information);
    EXPECT_EQ(ScalingWarningDismissed, 1);
    EXPECT_EQ(ScratchDir::Read(folder.File("options.ini")), "[chess]\nScalingWarningDismissed=1\n");
}

TEST_F(ScalingWarningTest, YesShowsItOncePerRun)
{
    ScratchDir folder(ScratchOptions{.workingDirectory = true});
    const ValueScope dismissed(ScalingWarningDismissed, uint8_t{0});
    ScriptedPrompt prompt({platform::PromptAnswer::Yes});
    WindowState().paint.nonStandardScaling = true;
    // Three paints, one box. Yes leaves the option at 0 and writes no file, so only the running
    // program remembers that the warning was shown.
    for (int i = 0; i < 3; ++i) {
        window->View()->repaint();
        Drain();
    }
    EXPECT_EQ(prompt.Boxes().size(), 1u);
    EXPECT_EQ(ScalingWarningDismissed, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("options.ini")));
}

TEST_F(ScalingWarningTest, DismissedOrStandardShowsNothing)
{
    ScriptedPrompt prompt;
    {
        const ValueScope dismissed(ScalingWarningDismissed, uint8_t{1});
        WindowState().paint.nonStandardScaling = true;
        window->View()->repaint();
        Drain();
    }
    // The dismissed value's scope has ended here, so this half relies on standard scaling to keep
    // the prompt away.
    WindowState().paint.nonStandardScaling = false;
    window->View()->repaint();
    Drain();
    EXPECT_TRUE(prompt.Boxes().empty());
}

TEST_F(WindowToolTipTest, ShowsTheTextOfTheRectangleUnderThePoint)
{
    ToolTips().controls[TT_SAVE].body = "Zapisz";
    ToolTips().controls[TT_SAVE].title = "Save";
    AskForToolTip(window->View(), QPoint(622, 125));  // the save button's corner
    EXPECT_TRUE(QToolTip::isVisible());
    // The title comes first, then a blank line, then the body.
    EXPECT_EQ(QToolTip::text(), "Save\n\nZapisz");
    // Outside every rectangle, or over one without text, nothing is shown.
    AskForToolTip(window->View(), QPoint(623, 126));
    EXPECT_TRUE(ToolTipHidden());
    // Shown again first, so that the hiding checked next is a real change.
    AskForToolTip(window->View(), QPoint(622, 125));
    EXPECT_TRUE(QToolTip::isVisible());
    ToolTips().controls[TT_OPTIONS].body.clear();
    AskForToolTip(window->View(), QPoint(540, 100));  // the Options button, without text
    EXPECT_TRUE(ToolTipHidden());
}

TEST_F(WindowToolTipTest, CheckBoxTipIsFoundInViewCoordinates)
{
    ToolTips().controls[TT_REMAININGMOVESBOX].body = "Pozostałe ruchy";
    // The point is in the box's own coordinates. With the box at (610, 494), its (2, 2) is (612,
    // 496) in the view, and the lookup has to use the latter.
    AskForToolTip(window->RemainingMovesBox(), QPoint(2, 2));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Pozostałe ruchy"));
    QToolTip::hideText();
    EXPECT_TRUE(ToolTipHidden());
}

TEST(ToolTipAt, TestsEdgesInclusiveAndMoveCellsFirst)
{
    ToolTips().moveCells = {};
    ToolTips().controls = {};
    // Built from two corners, both of which belong to the rectangle: x 590 to 622 and y 90 to 125.
    // Hence (622, 125) hits and (623, 125) misses. The move cell lies wholly inside it, so (605,
    // 105) matches both and shows which is preferred.
    ToolTips().controls[TT_SAVE].rect = QRect(QPoint(590, 90), QPoint(622, 125));
    ToolTips().moveCells[3].rect = QRect(600, 100, 10, 10);
    struct Case {
        QPoint point;
        const TToolTipRecord* record;
    };
    const Case cases[] = {
        {{590, 90}, &ToolTips().controls[TT_SAVE]},
        {{622, 125}, &ToolTips().controls[TT_SAVE]},
        {{623, 125}, nullptr},
        {{589, 90}, nullptr},
        {{605, 105}, &ToolTips().moveCells[3]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(ToolTipAt(c.point), c.record);
    }
    // There is no fixture here to reset the shared records, so the test empties them itself.
    ToolTips().moveCells = {};
    ToolTips().controls = {};
}

TEST_F(MouseMoveTest, OverALinkTheCursorIsAHand)
{
    // The corner form includes x = 260, so the first move lands on the link's last pixel and the
    // second, at 261, just outside.
    WindowState().mouse.descriptionLinks[2] = QRect(QPoint(200, 8), QPoint(260, 20));
    MoveMouse(QPoint(260, 20));
    EXPECT_TRUE(WindowState().mouse.cursorOverLink);
    EXPECT_EQ(window->View()->cursor().shape(), Qt::PointingHandCursor);
    MoveMouse(QPoint(261, 20));
    EXPECT_FALSE(WindowState().mouse.cursorOverLink);
    EXPECT_EQ(window->View()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MouseMoveTest, ARunningHandlerIsNotEnteredAgain)
{
    WindowState().mouse.descriptionLinks[0] = QRect(200, 8, 60, 12);
    // Stands for a handler already at work. The point (210, 10) is inside the link, so the flag
    // staying false shows that the nested call left the state alone.
    WindowState().mouse.mouseMoveInProgress = true;
    MoveMouse(QPoint(210, 10));
    EXPECT_FALSE(WindowState().mouse.cursorOverLink);
    WindowState().mouse.mouseMoveInProgress = false;
}
