#pragma once
// Moving between the problems of the open collection, new problems, and whether the window may
// close. GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TChessProblem;

// With `absolute`, `target` is a problem number; otherwise -1 shows the previous problem and
// any other value the next one. The problem is shown as the open shows it (ShowProblemAsStored).
// `record` adds the new problem to the viewing history; with `show` 0 the main variant's show
// leaves the status line alone (the find's note). `onLeave` makes the command's own changes (the
// history's position, the match shown and its note): once the problem is left, before the next
// one is shown; a navigation that stays (a Cancel, nowhere to go) makes none, so every command
// acts afterwards as before it. False when it did nothing because another navigation, or the
// wait of a stop, is in progress (a call from that one's question box).
bool GoToProblem(int64_t target, bool absolute, bool record, uint8_t show, const std::function<void()>& onLeave = {});
// Adds an empty problem at the end of the collection and shows it.
void NewProblem();
// Whether a leaving of the shown problem is in progress (TLeaving): one of its questions may be
// open. No window run starts meanwhile.
bool IsLeavingInProgress();
// The user stays on the current problem after a Yes stopped its solve for leaving it (a later
// question was cancelled): its thread reports to the window again, a key it has already put on
// the problem's line is shown, and the status line says that the analysis was stopped.
void StayOnStoppedProblem();
// What a way of leaving asks about the running threads before it asks to save.
enum class TThreadQuestion : uint8_t {
    None,        // nothing: a solve of the shown problem goes on (a discard of its changes stops it)
    Navigation,  // "Search for mate pending..." about the shown problem's solve (not while the
                 // problem list is open); a Yes stops that solve, the regression test goes on
    StopAll,     // "All pending threads..." while anything runs, the regression test included; a
                 // Yes stops every solve and the test, No stays
};

// Every way of leaving the shown problem takes its steps through one object, which marks the
// leaving for its whole life (IsLeavingInProgress): the threads are asked about and those stopped
// waited for, then the changes are asked to be saved. The solve-and-show mode goes on under the
// questions (its next step waits) and ends only when a Yes stops its run or the leaving goes on
// (GoOn). When it ends on the problem it started on (a question was cancelled, there was nowhere
// to go), the user stays there (StayOnStoppedProblem), position setting as it was, and a leaving
// that did not go on leaves the show as it was (ContinueMainVariantShow).
class TLeaving {
public:
    TLeaving();
    ~TLeaving();
    TLeaving(const TLeaving&) = delete;
    TLeaving& operator=(const TLeaving&) = delete;
    // False when another leaving is in progress: this one does nothing.
    bool Owner() const { return m_bOwner; }
    // Asks `question`; false when the user stays.
    bool AskAboutThreads(TThreadQuestion question);
    // The leaving goes on past its last question and choice: the solve-and-show mode ends, and
    // the change given to OnGoingOn is made (once).
    void GoOn();
    // The command's own change, made only when the leaving goes on.
    void OnGoingOn(std::function<void()> change) { m_onGoingOn = std::move(change); }
    // The save question, with position setting off (`leavePositionSetting`) while it is open;
    // false on Cancel or a failed save: the user stays, position setting as it was. `closing`: the
    // program's close, which drops nothing (AskToSaveChanges).
    bool AskToSave(bool leavePositionSetting, bool closing = false);
    // The leaving goes to another problem: the answer of its last question that lets it go on
    // settles where the reports of the left problem's runs go (behind the window, NoteProblemLeft),
    // before the question's gate lets a waiting report go. The last question is the save question,
    // or the question about the threads when no save question comes; with `laterQuestion` one
    // more may follow (from the last problem: whether to make a new one), whose Yes settles it.
    // A leaving that stays after all gives the reports back to the window.
    void GoesToAnotherProblem(bool laterQuestion = false);
    // The last question's answer lets the leaving go on (under its gate).
    void SettleLeft();

private:
    bool m_bOwner;
    bool m_bGoesOn = false;
    bool m_bToAnother = false;
    bool m_bLaterQuestion = false;
    // The status line as the Yes's stop left it, shown again when the leaving stays.
    std::optional<std::string> m_statusOnStay;
    const TChessProblem* m_pProblem;
    std::function<void()> m_onGoingOn;
};
// A leaving that asks only to save, with position setting off (a Cancel brings it back): the new
// game from the initial position and the regression test's start. False when the user stays.
bool LeaveAfterSaveQuestion();
// Gives back the analysis data of problem `number`, which the window has left, when `left` is
// still that problem: not while it is shown or running, while a solving thread of it lives (the
// window's handling of that thread's end asks again), or while the shown board is one of its.
// Every change of the current problem ends here, through ShowBoardNode.
void ReleaseLeftProblem(uint32_t number, const TChessProblem* left);
// Whether the program may quit, asking when solves still run.
bool ConfirmQuit();
// The save prompt for a closing program, then ConfirmQuit, as one leaving.
bool ConfirmClose();
// Stops every solve and waits for their threads.
void StopAllThreads();
