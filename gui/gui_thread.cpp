#include "gui/gui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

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

void PostToGuiThread(std::function<void()> call)
{
    // Without an application there is no event loop to run it: the call is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}
