#pragma once
// Moving between the problems of the open collection, new problems, and whether the window may
// close. GUI thread only.

#include <cstdint>

// With `absolute`, `target` is a problem number; otherwise -1 shows the previous problem and
// any other value the next one. `record` adds the new problem to the viewing history; `show`
// goes to the main-variant display.
void GoToProblem(int64_t target, bool absolute, bool record, uint8_t show);
// Adds an empty problem at the end of the collection and shows it.
void NewProblem();
// Whether the program may quit, asking when solves still run.
bool ConfirmQuit();
// The save prompt for a closing program, then ConfirmQuit.
bool ConfirmClose();
// Stops every solve and waits for their threads.
void StopAllThreads();
