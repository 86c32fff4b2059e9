// The engine's threads see Ctrl+Shift from the application's key events.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "gui/key_state.h"
#include "platform/prompt.h"
#include "platform/thread.h"
#include "view_fixture.h"

namespace {

bool HeldOnAnotherThread()
{
    bool held = false;
    platform::StartOwnThread([&held] { held = platform::IsCtrlShiftDown(); })->Join();
    return held;
}

TEST(KeyState, AnEngineThreadSeesCtrlShiftWhileTheyAreHeld)
{
    EXPECT_FALSE(HeldOnAnotherThread());  // nothing installed: headless
    InstallKeyStateWatch(*qApp);
    QWidget widget;
    widget.show();

    QTest::keyPress(&widget, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(HeldOnAnotherThread());
    QTest::keyRelease(&widget, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(HeldOnAnotherThread());  // Shift let go
    QTest::keyPress(&widget, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);

    RemoveKeyStateWatch();
    EXPECT_FALSE(HeldOnAnotherThread());
}

// A key sent with Ctrl+Shift, as the window's tests send them, is not held in the next test: the
// show (Alt+F5) would read the Shift as all solutions.
class KeysBetweenTests : public ViewFixture {};

TEST_F(KeysBetweenTests, TheNextWindowTestStartsWithNoModifierHeld)
{
    QWidget widget;
    widget.show();
    QTest::keyClick(&widget, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    TearDown();
    SetUp();
    EXPECT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
}

}  // namespace
