#pragma once
// The window program's program-wide objects, all made before the window and alive until the
// program ends. Most have their home beside the code that gives them meaning:
//
//   problems/problem_collection.h  the open collection (OpenCollection) and CollectionLock
//   problems/program_options.h     the options of options.ini
//   threads/processor_count.h      ProcessorCount and ThreadsPerLevel
//   globreg/global_register.h      the global-register manager
//   tablebase/tablebase_queries.h  TablebaseQueriesInFlight
//   gui/window_state.h             the window's marks and modes
//   gui/view_state.h               the snapshot of the shown problem, history and redo lists
//   shell/running_problems.h       RunningProblems, StoppingProblems and their lock
//   gui/status_line.h              the status message
//   gui/tooltips.h                 the tooltip records
//
// This file holds the rest, among them what the window and its solving threads (shell/) share,
// and InitProgramGlobals sets the values that are computed before the program proper starts.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "problems/problem_collection.h"

// The program's own file, for the start and close lines of the GUI log. Set by the start-up.
extern std::string ProgramPath;

// The process's priority class as the menus show it; the start-up sets below normal.
constexpr uint32_t kBelowNormalPriorityClass = 0x4000;
extern std::atomic<uint32_t> ProcessPriorityClass;

// What the file-change poll waits for: it acts only while no main solve, no analysis of either
// side and no animation runs (and no regression test, gui/window_state.h).
extern std::atomic<bool> MainSolveRunning;
// The analysis threads of White and Black count themselves here; each kind waits at its start
// until the other kind's count is 0.
extern std::atomic<int32_t> WhiteAnalysisThreadCount;
extern std::atomic<int32_t> BlackDefenceThreadCount;

// The values computed before the program proper starts: the processor counts (cache allowed).
void InitProgramGlobals();

// Shared by the window and its solving threads.
//
// DisplayLock guards the displayed board, the current problem and the panel maps while they
// are painted, hit-tested or changed by a solving thread. It is recursive: a holder may call a
// routine that takes it again.
extern std::recursive_mutex DisplayLock;
// The shown problem: an entry of the open collection's map, or its end while it is empty.
extern TProblemMap::iterator CurrentProblem;
// The shown board node: the current problem's start board or a node of its line; null before
// the first problem is shown.
extern TChessboard* DisplayedBoard;
// The current problem; null when the collection is empty.
TChessProblem* CurrentProblemPtr();
extern std::atomic<int8_t> HighlightedSquare;  // -1 none; animations write it
// The progress panel's thread, -1: all threads ("A"); the window reads it without a lock.
extern std::atomic<int16_t> PeekedThread;
// The solve-and-show presentation, the variants' animation and the regression test keep the
// Start/stop button busy.
extern std::atomic<uint8_t> MainVariantShowState;
extern std::atomic<uint8_t> VariantAnimationState;
extern std::atomic<bool> RegressionTestRunning;
// The regression test's thread is still inside its body; closing the window waits for it.
extern std::atomic<bool> RegressionThreadAlive;
// The number of the problem the regression test works on; -1 while it works on none.
extern std::atomic<int64_t> RegressionTestProblem;
// The user has agreed to quit: the stopped threads skip their boxes, threat searches and key
// animations, so that the window goes at once.
extern std::atomic<bool> ProgramClosing;
extern std::atomic<bool> MoveAnimationActive;
// Moves being animated on the shown board; the file-change poll, the regression test and the
// navigation wait until none is.
extern std::atomic<uint64_t> AnimationCount;
// The corner of the Start button was clicked: a stored result may answer.
extern std::atomic<bool> StartButtonCornerFlag;
// The busy indicator's counts (gui/busy_indicator.h).
extern std::atomic<int32_t> BusyCount;    // running solves that are not paused
extern std::atomic<int32_t> PausedCount;  // pauses in force
