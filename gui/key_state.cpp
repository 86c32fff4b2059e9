/*
 * Tells the platform layer whether Ctrl and Shift are held together, whichever thread asks. An
 * application-wide event filter copies the modifiers of key events into an atomic; the query asks
 * Qt directly on the GUI thread and reads that copy on others. Installing sets up the filter
 * before the query, and removing withdraws the query first.
 */
#include "gui/key_state.h"

#include <QApplication>
#include <QKeyEvent>

#include <atomic>
#include <memory>

#include "gui/gui_thread.h"
#include "platform/prompt.h"

namespace {

constexpr int kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

std::atomic<int> g_modifiers{0};

class TKeyStateFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            g_modifiers.store(static_cast<int>(static_cast<QKeyEvent*>(event)->modifiers()), std::memory_order_relaxed);
            break;
        // Keys released while another application is active are not reported here, so the copy
        // would otherwise keep them as held.
        case QEvent::ApplicationDeactivate: g_modifiers.store(0, std::memory_order_relaxed); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

std::unique_ptr<TKeyStateFilter> g_filter;

bool CtrlShiftHeld()
{
    const int modifiers = IsGuiThread() ? static_cast<int>(QGuiApplication::queryKeyboardModifiers())
                                        : g_modifiers.load(std::memory_order_relaxed);
    // Both bits must be present; further modifiers do not matter.
    return (modifiers & kCtrlShift) == kCtrlShift;
}

}  // namespace

void InstallKeyStateWatch(QApplication& app)
{
    g_filter = std::make_unique<TKeyStateFilter>();
    app.installEventFilter(g_filter.get());
    platform::InstallKeyStateQuery(&CtrlShiftHeld);
}

void RemoveKeyStateWatch()
{
    platform::InstallKeyStateQuery(nullptr);
    g_filter.reset();
    g_modifiers.store(0, std::memory_order_relaxed);
}
