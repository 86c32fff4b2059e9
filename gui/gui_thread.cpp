#include "gui/gui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

bool IsGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void RunOnGuiThread(std::function<void()> call)
{
    if (IsGuiThread())
        call();
    else
        PostToGuiThread(std::move(call));
}

namespace {

// Taken around the posting and before the call runs: the system's Qt is not built with
// ThreadSanitizer, which does not see its queue hand the call's captures over.
std::mutex QueueHandOver;

}  // namespace

void PostToGuiThread(std::function<void()> call)
{
    // Without an application there is no event loop to run it: the call is dropped.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        std::lock_guard guard(QueueHandOver);
        QMetaObject::invokeMethod(
            app,
            [queued = std::move(call)] {
                {
                    std::lock_guard handedOver(QueueHandOver);
                }
                queued();
            },
            Qt::QueuedConnection);
    }
}

void RunOnGuiThreadAndWait(const std::function<void()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || IsGuiThread()) {
        call();
        return;
    }
    // Our own lock hands the call's writes back, not Qt's blocking connection, which
    // ThreadSanitizer would not see.
    std::mutex lock;
    std::condition_variable ran;
    bool done = false;
    PostToGuiThread([&] {
        call();
        std::lock_guard guard(lock);
        done = true;
        ran.notify_one();
    });
    std::unique_lock guard(lock);
    ran.wait(guard, [&] { return done; });
}
