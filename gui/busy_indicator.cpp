#include "gui/busy_indicator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <mutex>

#include "gui/board_bitmaps.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/view_state.h"

namespace {

std::mutex BusyIconLock;
uint32_t BusyFrame = 0;
TBusyIcons Shown;  // GUI thread only
QPointer<QTimer> FrameTimer;

QWidget* IconWindow()
{
    QWidget* view = MainView.data();
    return view ? view->window() : nullptr;
}

void ShowLargeIcon(int number)
{
    Shown.large = number;
    if (QWidget* window = IconWindow())
        window->setWindowIcon(ProgramIcon(number));
}

void ShowSmallIcon(int number)
{
    Shown.small = number;
    SetTrayIconPicture(ProgramIcon(number));
}

QTimer* Timer()
{
    if (!FrameTimer) {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setObjectName("busyFrameTimer");
        timer->setInterval(kBusyFrameMs);
        QObject::connect(timer, &QTimer::timeout, timer, [] {
            ShowSmallIcon(kIconFirstFrame + static_cast<int>(BusyFrame % 8));
            ++BusyFrame;
        });
        FrameTimer = timer;
    }
    return FrameTimer;
}

}  // namespace

void SetBusyIndicator(int8_t code)
{
    // The GUI thread never waits for a worker while it holds this lock, and the icon changes
    // are only queued here, so a plain lock cannot dead-lock with the window.
    std::lock_guard guard(BusyIconLock);
    if (code > 0) {
        if (code == kBusySolveResumes)
            PausedCount.fetch_sub(1);
        if (BusyCount.fetch_add(1) + 1 == 1) {
            RunOnGuiThread([] {
                ShowLargeIcon(kIconBusyLarge);
                ++Shown.busySets;
                Shown.animating = true;
                Timer()->start();
            });
        }
        return;
    }
    if (code < 0)
        PausedCount.fetch_add(1);
    if (BusyCount.fetch_sub(1) - 1 == 0) {
        const bool paused = PausedCount.load() != 0;
        RunOnGuiThread([paused] {
            Timer()->stop();
            Shown.animating = false;
            ShowSmallIcon(paused ? kIconPausedSmall : kIconNormalSmall);
            ShowLargeIcon(paused ? kIconPausedLarge : kIconNormalLarge);
        });
    }
}

TBusyIcons ShownBusyIcons() { return Shown; }

void ResetBusyIndicator()
{
    std::lock_guard guard(BusyIconLock);
    BusyCount = 0;
    PausedCount = 0;
    BusyFrame = 0;
    if (FrameTimer)
        FrameTimer->stop();
    Shown = TBusyIcons{};
}
