#pragma once
// Whether Ctrl and Shift are held, for the engine's threads: the application's key events keep
// the last modifiers in an atomic, so no thread has to wait for the GUI thread to ask.

class QApplication;

// Starts watching `app`'s key events and installs the query for the engine (InstallKeyStateQuery).
void InstallKeyStateWatch(QApplication& app);
// Removes the query and the watch.
void RemoveKeyStateWatch();
