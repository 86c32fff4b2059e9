#pragma once
// What the core asks of the main window without waiting for it: repaints during long work, and
// notes that a worker thread raises. The window installs its implementation; while none is
// installed (headless runs, tests) there is no main window and nothing is shown.

#include "platform/prompt.h"

namespace platform {

class IMainWindowNotify {
public:
    virtual ~IMainWindowNotify() = default;
    // Asks for a repaint of the whole window; returns at once.
    virtual void RequestRepaint() = 0;
    // Shows a note; returns at once.
    virtual void Notify(const std::string& caption, const std::string& text, PromptIcon icon) = 0;
    // Shows a text in the status line; returns at once. Called from worker threads too (the
    // verification's progress). A window without one ignores it.
    virtual void SetStatusText(const std::string& /*text*/) {}
    // Puts a text on the clipboard; returns at once, from any thread. A window without one ignores it.
    virtual void CopyTextToClipboard(const std::string& /*text*/) {}
};

// The main window, or null while none exists.
IMainWindowNotify* MainWindowNotify();
// Installs `window` (null: no main window); returns the previous one.
IMainWindowNotify* InstallMainWindowNotify(IMainWindowNotify* window);

}  // namespace platform
