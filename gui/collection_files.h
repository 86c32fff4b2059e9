#pragma once
// The File menu's commands on the open .cp collection: the save prompt that guards every change
// of problem or file, saving (also under another name), opening (a file, the default file, the
// sample file, a new file) and merging with another file (removing the problems whose positions
// it holds, appending those whose positions are new). The window title names the open file.
// GUI thread only.

#include <cstdint>
#include <functional>
#include <string>

// Answers of AskToSaveChanges.
constexpr int8_t kSaveGoOn = 0;      // nothing to save, saved, or the edits were discarded
constexpr int8_t kSaveStop = 1;      // the user cancelled, or saving failed
constexpr int8_t kSaveDropped = -1;  // a discarded new problem was dropped: the current problem changed
// Asks whether to save the current problem's changes. Callers stop only on kSaveStop: after Yes
// or No the command that asked goes on, after kSaveDropped from the problem now shown. A copy the
// regression test shows in a problem's entry is the test's, not the user's: its changes are
// dropped without a question. With `closing` (the program is about to close) a No drops nothing:
// the user may still stay, with everything as it was. `goingOn` runs once the answer lets the
// command go on (Yes or No, or without a question), before the save or the discard, and under the
// question's gate when there is one.
int8_t AskToSaveChanges(bool closing = false, const std::function<void()>& goingOn = {});
// Whether AskToSaveChanges will ask its question now.
bool SaveQuestionComes();

// Writes the open collection to its file (asking for a name when it has none), after the
// question about a position that the file already holds. True when written, or when the user
// declined because of that position; false when writing failed or the name was not given.
bool SaveProblemFile();
// Asks for a name, makes it the collection's file and saves; a failed save keeps the old file
// name and title.
bool SaveProblemFileAs();
// Opens `path` (empty: asks with the open dialog, or with the save dialog for a new file). Every
// solve ends first, and its thread with it. A file that cannot be read leaves the open
// collection as it was; a file that holds no problem leaves one new problem and no file.
void OpenProblemFile(const std::string& path, bool newFile);
void NewProblemFile();
// The two merge commands (126 and 128).
void RemoveProblemsFoundInFile();
void AppendProblemsFromFile();

// The working folder's myChessProblems.cp and sample_problems.cp (the program's own sample
// collection is put there when missing).
std::string DefaultProblemFilePath();
std::string SampleProblemFilePath();
// "Brennack", or "Brennack - " and the path.
void SetWindowTitleForFile(const std::string& path);

// Waits, keeping the window's events going, until every solving thread, analysis, variant
// animation, regression test and tablebase query has ended: nothing then uses a problem that is
// about to be freed.
void WaitForProblemUsersToEnd();
