#pragma once
// The program's start and end: the single-instance check, the options, the GUI log's lines, the
// window (first as a small loading window), the loader thread that reads the problem file, and,
// once the file is read, the poll of the open file's folder.

#include <string>

class MainWindow;
class QApplication;

struct TStartupSettings {
    std::string problemFile;  // the first program argument; empty: myChessProblems.cp of the current folder
    std::string programPath;  // named in the GUI log's start and close lines
    std::string lockFolder;   // the single-instance lock's folder; empty: the system's
};

// The start-up up to the event loop; every data path is relative to the current folder. Boxes
// go through the window's prompt, which must be installed. Answers the main window, shown at its
// loading size, with the loader thread running.
MainWindow* StartProgram(const TStartupSettings& settings);
// True once the loader has read the file and the window shows it at full size.
bool StartupLoaderFinished();
// The main window; null before start-up and after shut-down.
MainWindow* ProgramMainWindow();
// After the event loop: waits for the loader, writes the close line of the GUI log, closes the
// window and the file watch, unloads the global registers and gives up the single-instance lock.
void ShutDownProgram();
// The whole program: start-up with the application's first argument, the event loop, shut-down.
// Answers the exit code.
int RunProgram(QApplication& app);

// The collection of the start-up, read on the calling thread into the open collection: the file
// `argument` (not created when missing), or myChessProblems.cp of the current folder (created
// from the template when missing). On success the collection watches the file and the answer is
// empty; otherwise the collection is empty and the answer is the reader's message.
std::string OpenStartupCollection(const std::string& argument);
