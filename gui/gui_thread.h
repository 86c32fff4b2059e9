#pragma once
// The GUI thread and calls handed to it. Only the GUI thread touches widgets; other threads
// post their calls to it, and the calls then run in its event loop.

#include <functional>

#include "shell/shell_view.h"

// True on the thread that runs the application's event loop (false before the application
// exists).
bool IsGuiThread();
// Runs `call` at once on the GUI thread; from any other thread queues it for the GUI thread
// and returns without waiting.
void RunOnGuiThread(std::function<void()> call);
// Queues `call` for the GUI thread, from any thread; it runs after the pending events.
void PostToGuiThread(std::function<void()> call);
// Runs `call` on the GUI thread and waits until it has run; at once on the GUI thread itself or
// without an application. The call must not throw.
void RunOnGuiThreadAndWait(const std::function<void()>& call);

// The window's side of the solving threads' calls (shell/): the routines of gui/. The program
// and the window's tests install it (InstallShellView).
IShellView& WindowShellView();
