#pragma once
// The busy indicator: while any solve runs the window's large icon is the busy icon and its
// small icon (and the notification-area icon) cycles through eight frames; while solves are
// paused and none runs, the paused icons show. Any thread may report; the counters change
// atomically, their passes through 0 and the icon changes are serialised by BusyIconLock, and
// the icons and the frame timer are touched on the GUI thread only (queued calls, posted in
// the lock's order).

#include <atomic>
#include <cstdint>

#include "shell/program_globals.h"
#include "shell/shell_view.h"

// The codes of SetBusyIndicator are kBusySolve... of shell/shell_view.h.

// Icon numbers of the program's pictures.
constexpr int kIconNormalLarge = 300;
constexpr int kIconNormalSmall = 301;
constexpr int kIconBusyLarge = 302;
constexpr int kIconPausedLarge = 303;
constexpr int kIconFirstFrame = 311;  // 311 to 318; 312 is the paused small icon too
constexpr int kIconPausedSmall = 312;
constexpr int kBusyFrameMs = 100;

// BusyCount and PausedCount: shell/program_globals.h.

// 1 a solve starts, 0 it ends, -1 it is paused, 2 a paused solve resumes.
void SetBusyIndicator(int8_t code);

// What the window shows now (GUI thread): the icon numbers and whether the frames run.
struct TBusyIcons {
    int large = kIconNormalLarge;
    int small = kIconNormalSmall;
    bool animating = false;
    uint32_t busySets = 0;  // how often the busy icon was put up
};
TBusyIcons ShownBusyIcons();
// Back to the idle state, for a new window.
void ResetBusyIndicator();
