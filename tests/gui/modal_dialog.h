#pragma once
// Test helper: drives a modal dialog that a call runs in its own event loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `open`, which shows a modal dialog and waits for it, and calls `drive` with the dialog once
// it is the active modal widget. A dialog still open after five seconds is closed, so that a test
// never hangs. Answers whether `drive` ran.
inline bool DriveModal(const std::function<void()>& open, const std::function<void(QWidget*)>& drive)
{
    bool driven = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || driven)
            return;
        driven = true;
        poll.stop();
        drive(modal);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    poll.start();
    guard.start(5000);
    open();
    return driven;
}
