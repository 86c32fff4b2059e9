#pragma once
// The window's accounts of its runs: the busy and paused icons (the window's large and small icons
// and the notification-area icon) and each problem's elapsed-time timer. What they show is answered
// here alone, from the runs themselves. Every run of the window has an account from the moment it
// is asked for until the window has handled its end (gui/solving.cpp); its thread tells when its
// search begins and ends and when a question that is not its work holds it (TRunWork), and its
// control tells whether it is paused as a whole:
//
//   - a run counts busy while its search goes on, unless a pause of the whole run or such a
//     question holds it; the busy icon animates while any run counts busy (and while the
//     precalculated data are verified);
//   - a run counts paused while it is paused as a whole, at any moment, also before its thread
//     starts; the paused icons show while some run counts paused and none busy;
//   - a problem's timer runs exactly while a run of it counts busy, and each run's clock stands
//     still exactly while the run is paused as a whole.
//
// The counts are made afresh from the accounts after every change, on the GUI thread, so that the
// order in which the changes arrive does not matter: no count can go below zero or outlive its run.

#include <cstddef>
#include <cstdint>

#include "shell/program_globals.h"
#include "shell/window_runs.h"

class TChessProblem;

// Icon numbers of the program's pictures.
constexpr int kIconNormalLarge = 300;
constexpr int kIconNormalSmall = 301;
constexpr int kIconBusyLarge = 302;
constexpr int kIconPausedLarge = 303;
constexpr int kIconFirstFrame = 311;  // 311 to 318; 312 is the paused small icon too
constexpr int kIconPausedSmall = 312;
constexpr int kBusyFrameMs = 100;

// BusyCount and PausedCount (shell/program_globals.h) are the counts last made here.

// The account of the window's run `run` of `problem` opens and closes (GUI thread).
void OpenRunAccount(uint64_t run, TChessProblem& problem);
void CloseRunAccount(uint64_t run);
// The newest run of problem `number` tells of its work (any thread).
void NoteRunWork(uint32_t number, TRunWork work);
// The verification of precalculated data begins (on) or ends (GUI thread).
void CountVerification(bool on);
// The icons, the counts, the timers and the runs' clocks follow the accounts and the runs'
// controls (GUI thread); after every change the window makes to a run's control.
void FollowRunAccounts();

// What the window shows now (GUI thread): the icon numbers and whether the frames run.
struct TBusyIcons {
    int large = kIconNormalLarge;
    int small = kIconNormalSmall;
    bool animating = false;
    uint32_t busySets = 0;  // how often the busy icon was put up
};
TBusyIcons ShownBusyIcons();
// How many runs have an account.
size_t RunAccountCount();
// Back to the idle state, for a new window: no account, nothing shown.
void ResetBusyIndicator();
