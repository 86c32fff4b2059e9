#pragma once
// Commands that hand work to other programs: the quick-start picture, the readme and the pages
// of description links in the desktop's default applications, and a second instance of this
// program on a problem file. No program is started through a shell or looked up on the search
// path. GUI thread only.

#include <QStringList>
#include <QUrl>

#include <string>

// The working folder's file `name`. The sample collection, the readme and the quick-start
// picture ship inside the program: when the working folder has no such file, the program's own
// copy is put there first (writable, so the user's edits of the sample collection can be saved).
std::string ShippedFilePath(const char* name);
// 198: help.png of the working folder; false when nothing could open it, which a box tells with
// the file's path.
bool OpenQuickStartImage();
// 187: readme.txt of the working folder, the same way.
bool OpenReadme();
// A web page in the default browser; false when no browser could be started, which a box tells
// with the page's address.
bool OpenWebPage(const QUrl& url);
// Starts this program again in the working folder with `path` as its only argument.
bool StartNewInstance(const std::string& path);
// 252: the hovered progress-line position as problem 1 of a new file under ./tmp, opened in a
// second instance.
void ShowPositionInNewInstance();

// Test hook: called instead of starting a detached process (program, arguments, folder); null:
// the system starts it. Answers the previous hook.
using TProcessStarter = bool (*)(const QString& program, const QStringList& arguments, const QString& folder);
TProcessStarter InstallProcessStarter(TProcessStarter starter);
