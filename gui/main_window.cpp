/*
 * Ties the board view to the rest of the program: mouse and wheel input, tooltips, minimising,
 * closing and the notification-area icon. The window filters the view's events, so eventFilter
 * sees moves, presses, releases and the wheel first and hands them on in view coordinates. The
 * icon sits in a file-level pointer shared by the free functions, closeEvent and the destructor.
 * Closing asks for confirmation, ends the threads while the window still exists, and then emits
 * Closed. The scaling check hangs on the events of the window and the view, but its box is posted
 * to run later.
 */
#include "gui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>

#include "gui/board_bitmaps.h"
#include "gui/board_mouse.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/gui_thread.h"
#include "gui/menu_state.h"
#include "gui/menus.h"
#include "gui/navigation.h"
#include "gui/progress_panel.h"
#include "gui/prompt.h"
#include "gui/right_button.h"
#include "gui/tooltips.h"
#include "gui/tray_menu.h"
#include "gui/variants.h"
#include "gui/view_layout.h"
#include "gui/view_state.h"
#include "gui/window_board_view.h"
#include "gui/window_state.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "shell/regression_test.h"

namespace {

// The command id of the check box under the progress panel.
constexpr uint16_t kRemainingMovesBoxId = 502;

// The repaint period of the loading window.
constexpr int kLoadingRepaintMs = 250;

constexpr const char* kScalingWarningText =
    "It looks like non-standard display scaling is on (it is a non-standard enlargement of displayed elements on "
    "relatively small monitors with high resolution to make them more visible).\n\nNon-standard scaling can "
    "occassionally cause display problems in this program. If you experience such problems, it is recommended to "
    "switch to standard scaling or set scaling off (reduce to 100%) in display settings.\n\nSelect 'No' to prevent "
    "displaying this message again.";

// The notification-area icon, while it is shown.
QPointer<QSystemTrayIcon> TrayIcon;

void RemoveTrayIcon()
{
    if (QSystemTrayIcon* icon = TrayIcon.data()) {
        // Hiding takes the icon away at once, while its deletion is deferred because this can run
        // while the icon's own signal is still being handled.
        icon->hide();
        icon->deleteLater();
    }
    // Cleared by hand: the pointer would otherwise become null only when the deferred deletion
    // runs, and until then TrayIconShown would answer true and MinimizeWindowToTray would keep the
    // dying icon.
    TrayIcon.clear();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent,
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_pView(new BoardView(this)), m_pLoadingTimer(new QTimer(this))
{
    setObjectName("mainWindow");
    setWindowTitle("Brennack");
    setWindowIcon(ProgramIcon(300));
    setCentralWidget(m_pView);
    // The window takes the view's size and cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Without tracking Qt reports moves only while a button is held, and the link cursor and the
    // progress panel's hover would not follow the mouse.
    m_pView->setMouseTracking(true);
    m_pView->installEventFilter(this);
    m_pLoadingTimer->setObjectName("loadingRepaintTimer");
    m_pLoadingTimer->setInterval(kLoadingRepaintMs);
    connect(m_pLoadingTimer, &QTimer::timeout, m_pView, [this] {
        {
            // The map's size is read under the collection's lock, and the inner block releases
            // that lock before the repaint is asked for.
            std::lock_guard guard(CollectionLock);
            WindowState().paint.loadedProblemCount.store(static_cast<uint32_t>(OpenCollection().m_mapProblems.size()));
        }
        m_pView->update();
    });
}

// Covers a window destroyed without closeEvent; after a normal close the pointer is already null
// and the call does nothing.
MainWindow::~MainWindow() { RemoveTrayIcon(); }

void MainWindow::CreateChildControls()
{
    // A later call keeps the existing box, so its signal is not connected twice, but still
    // refreshes the tooltips and the menus.
    if (!m_pRemainingMovesBox) {
        auto* box = new QCheckBox(m_pView);
        box->setObjectName("c502");
        box->setGeometry(kShowRemainingMovesBox);
        // The style's indicator is larger than the box's 9 x 10 pixels and would be cut.
        box->setStyleSheet("QCheckBox::indicator { width: 7px; height: 7px; }");
        box->installEventFilter(this);
        // toggled also fires when code changes the check, not just on a click, so setting the box
        // from elsewhere runs the command too.
        connect(box, &QCheckBox::toggled, this, [box] { ExecuteCommand(kRemainingMovesBoxId, 0, box); });
        box->show();
        m_pRemainingMovesBox = box;
    }
    CreateToolTips(m_pView->HitAreas());
    RefreshMenuState();
}

void MainWindow::StartLoadingRepaints() { m_pLoadingTimer->start(); }

void MainWindow::StopLoadingRepaints() { m_pLoadingTimer->stop(); }

bool MainWindow::event(QEvent* event)
{
    // Runs for each event the window receives, so the check must stay cheap: a few flag tests once
    // the warning has been asked for.
    CheckScalingWarning();
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pView)
        CheckScalingWarning();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The check box's own events come in its coordinates.
        QPoint point = help->pos();
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget != m_pView)
            point = widget->mapTo(m_pView, point);
        ShowToolTipAt(point, help->globalPos());
        // Consumed here, so Qt's own tooltip handling does not follow. Moves, presses and releases
        // are not consumed and still reach the view.
        return true;
    }
    if (watched == m_pView && event->type() == QEvent::MouseMove)
        OnViewMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (watched == m_pView && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            OnBoardButtonDown(mouse->position().toPoint());
        else if (mouse->button() == Qt::RightButton)
            OnRightButtonDown(mouse->position().toPoint());
    }
    if (watched == m_pView && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The release of any button is passed on with Qt's button value: 1 for left, 2 for right,
        // 4 for middle.
        OnBoardButtonUp(mouse->position().toPoint(), static_cast<int>(mouse->button()));
    }
    if (watched == m_pView && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Only a turn over the board is consumed; elsewhere the event takes its usual way.
        // angleDelta counts eighths of a degree, so a common wheel notch gives 120 or -120.
        if (kHitBoard.contains(wheel->position().toPoint())) {
            TurnMouseWheelOverBoard(wheel->angleDelta().y());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Goes on only when the window has just become minimised. A state change of a window that was
    // minimised before would otherwise start the move to the notification area again.
    if (!isMinimized() || (change->oldState() & Qt::WindowMinimized))
        return;
    // Asks the system for the keys held now; the modifiers Qt remembers from its last input event
    // may be out of date when the window is minimised.
    const bool ctrlDown = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    if (ShouldMinimizeToTray(MinimizeToTray, ctrlDown)) {
        // Hidden after the state change has run its course.
        QTimer::singleShot(0, this, [this] { MinimizeWindowToTray(this); });
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!ConfirmClose()) {
        // A refusal leaves before any flag is set or thread stopped, so the program carries on
        // unchanged.
        event->ignore();
        return;
    }
    // From here on the stopped threads show no box and the window waits only for their ends.
    ProgramClosing.store(true);
    RegressionTestRunning.store(false);
    // Every solve and animation ends, and its thread with it, before the window and the problems go.
    StopVariantAnimationAndWait();
    StopAllThreads();
    while (RegressionThreadAlive.load(std::memory_order_acquire)) {
        // Events keep being handled during the wait, so work posted to the GUI thread can still
        // run; a plain join would hold it up. The 1 ms sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    JoinRegressionThread();
    RemoveTrayIcon();
    event->accept();
    emit Closed();
}

void MainWindow::OnViewMouseMove(const QPoint& point)
{
    // A move taken by the progress panel ends here, leaving the link cursor and the board drag
    // untouched.
    if (TrackProgressHover(point))
        return;
    std::lock_guard guard(DisplayLock);
    if (WindowState().mouse.mouseMoveInProgress)
        return;
    // Makes a nested move return at once. Each way out below this point has to clear the flag
    // again, or later moves would be dropped.
    WindowState().mouse.mouseMoveInProgress = true;

    bool overLink = false;
    for (const QRect& link : WindowState().mouse.descriptionLinks)
        overLink = overLink || link.contains(point);
    // The cursor is set only when the mouse enters or leaves a link, not on each move.
    if (overLink != WindowState().mouse.cursorOverLink) {
        WindowState().mouse.cursorOverLink = overLink;
        m_pView->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    TrackBoardDrag(point);

    WindowState().mouse.mouseMoveInProgress = false;
}

void MainWindow::ShowToolTipAt(const QPoint& point, const QPoint& globalPoint)
{
    // The painted areas are brought up to date first, because ToolTipAt looks the point up among
    // them.
    UpdatePaintedToolTipAreas(m_pView->HitAreas());
    const TToolTipRecord* record = ToolTipAt(point);
    const QString text = record ? ToolTipText(*record) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Qt hides the tip once the mouse leaves the record's rectangle, given in the view's
    // coordinates, or after 32 seconds.
    QToolTip::showText(globalPoint, text, m_pView, record->rect, 32000);
}

void CheckScalingWarning()
{
    if (!WindowState().paint.nonStandardScaling || WindowState().paint.scalingWarningShown ||
        ScalingWarningDismissed != 0)
        return;
    // Set before posting, so the events that arrive until the box opens do not queue a second one.
    // It stays set when there is no prompt to ask.
    WindowState().paint.scalingWarningShown = true;
    // The box waits for its answer in an event loop of its own: not inside the event that found
    // the scaling (a paint, for one).
    PostToGuiThread([] {
        platform::IPrompt* prompt = WindowPrompt();
        if (!prompt)
            return;
        const platform::PromptAnswer answer = prompt->Ask("Information", kScalingWarningText,
            platform::PromptIcon::Information, platform::PromptButtons::YesNo);
        // Any other answer leaves the option alone, so a later run may warn again.
        if (answer == platform::PromptAnswer::No) {
            ScalingWarningDismissed = 1;
            WriteOption("ScalingWarningDismissed", "1");
        }
    });
}

bool ShouldMinimizeToTray(uint8_t setting, bool ctrlDown)
{
    if (setting == 0)
        return false;
    // With setting 2, Ctrl held gives true and Ctrl up gives false; setting 0 has already answered
    // false, even with Ctrl.
    return setting == 1 || ctrlDown;
}

void MinimizeWindowToTray(QWidget* window)
{
    if (!window)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window->showMinimized();
        return;
    }
    // A missing menu is reported but does not stop the minimising.
    if (!ProgramMenus().tray) {
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("", "Unable to Load menu", platform::PromptIcon::Information, platform::PromptButtons::Ok);
    }
    if (!TrayIcon) {
        auto* icon = new QSystemTrayIcon(ProgramIcon(301), window);
        icon->setObjectName("trayIcon");
        // Either button and the context-menu key open the menu, whose first item brings the
        // window back.
        QObject::connect(icon, &QSystemTrayIcon::activated, window, &ShowTrayMenu);
        icon->show();
        // An icon that does not show counts as a failure. The window is then left unhidden, as
        // there would be no icon to bring it back with.
        if (!icon->isVisible()) {
            delete icon;
            if (platform::IPrompt* prompt = WindowPrompt())
                prompt->Ask("", "Unable to Set Tray Icon", platform::PromptIcon::Information,
                    platform::PromptButtons::Ok);
            return;
        }
        TrayIcon = icon;
    }
    // Reached only with an icon in place, since a hidden window has no taskbar entry to restore it
    // from.
    window->showMinimized();
    window->hide();
}

void RestoreWindowFromTray(QWidget* window)
{
    if (window) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    // Done for a null window too, so the icon does not outlive the request.
    RemoveTrayIcon();
}

bool TrayIconShown() { return TrayIcon != nullptr; }

void SetTrayIconPicture(const QIcon& icon)
{
    if (QSystemTrayIcon* tray = TrayIcon.data())
        tray->setIcon(icon);
}
