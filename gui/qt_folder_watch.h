#pragma once
// The window's folder watches: a QFileSystemWatcher on the folder and on each file in it, made
// for the core through platform::WatchFolder. A folder watch alone would miss a file written in
// place (the system reports only names and attributes of a folder's entries), so the files are
// watched too, and files that appear are added as the folder reports them.
//
// The watcher lives on the GUI thread, whichever thread asks for the watch: from another thread
// it is made there through a blocking queued call. The change mark is atomic, so any thread may
// ask it.

#include <memory>
#include <string>

#include "platform/folder_watch.h"

// A watch on `folder`; null without an application or when the folder cannot be watched.
std::unique_ptr<platform::IFolderWatch> MakeQtFolderWatch(const std::string& folder);
// Installs MakeQtFolderWatch as the core's folder-watch factory.
void InstallQtFolderWatchFactory();
