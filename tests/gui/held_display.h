#pragma once
// Test helper: DisplayLock held by the window's thread, so that a solving thread waits for it
// (in its set-up, or at its reports). ReleaseLater lets it go from the window's next events,
// such as those a Stop runs while it waits for the thread; Release at once; the end of the
// object at the latest.

#include <QObject>
#include <QTimer>

#include <mutex>

#include "shell/program_globals.h"

class HeldDisplay {
public:
    explicit HeldDisplay(bool hold = true) : m_lock(DisplayLock, std::defer_lock)
    {
        if (hold)
            m_lock.lock();
    }
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;
    void ReleaseLater()
    {
        QTimer::singleShot(0, &m_context, [this] { Release(); });
    }
    void Release()
    {
        if (m_lock.owns_lock())
            m_lock.unlock();
    }

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    QObject m_context;  // ends first: no release comes after the lock's end
};
