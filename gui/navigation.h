#pragma once
// Moving between the problems of the open collection, new problems, and whether the window may
// close. GUI thread only.

#include <cstdint>

class TChessProblem;

// With `absolute`, `target` is a problem number; otherwise -1 shows the previous problem and
// any other value the next one. `record` adds the new problem to the viewing history; `show`
// goes to the main-variant display. False when it did nothing because another navigation, or
// the wait of a stop, is in progress (a call from that one's question box).
bool GoToProblem(int64_t target, bool absolute, bool record, uint8_t show);
// Adds an empty problem at the end of the collection and shows it.
void NewProblem();
// Whether GoToProblem or NewProblem is in progress: one of its questions is open.
bool IsNavigationInProgress();
// The user stays on the current problem after a Yes stopped its solve for leaving it (a later
// question was cancelled): its thread reports to the window again, a key it has already put on
// the problem's line is shown, and the status line says that the analysis was stopped.
void StayOnStoppedProblem();
// The scope of a command that may leave the current problem: when it ends on the problem it
// started on (a question was cancelled, there was nowhere to go), the user stays there
// (StayOnStoppedProblem).
class TStayUnlessLeft {
public:
    TStayUnlessLeft();
    ~TStayUnlessLeft();
    TStayUnlessLeft(const TStayUnlessLeft&) = delete;
    TStayUnlessLeft& operator=(const TStayUnlessLeft&) = delete;

private:
    const TChessProblem* m_pProblem;
};
// Gives back the analysis data of problem `number`, which the window has left, when `left` is
// still that problem: not while it is shown or running, while a solving thread of it lives (the
// window's handling of that thread's end asks again), or while the shown board is one of its.
// Every change of the current problem ends here, through ShowBoardNode.
void ReleaseLeftProblem(uint32_t number, const TChessProblem* left);
// Whether the program may quit, asking when solves still run.
bool ConfirmQuit();
// The save prompt for a closing program, then ConfirmQuit.
bool ConfirmClose();
// Stops every solve and waits for their threads.
void StopAllThreads();
