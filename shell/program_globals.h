#pragma once
// The window program's program-wide objects, all made before the window and alive until the
// program ends. Most have their home beside the code that gives them meaning:
//
//   problems/problem_collection.h  the open collection (OpenCollection) and CollectionLock
//   problems/program_options.h     the options of options.ini
//   threads/processor_count.h      ProcessorCount and ThreadsPerLevel
//   globreg/global_register.h      the global-register manager
//   tablebase/tablebase_queries.h  TablebaseQueriesInFlight
//   gui/window_state.h             DisplayLock and the window's marks and modes
//   gui/view_state.h               the current problem, the shown board, history and redo lists
//   gui/running_problems.h         RunningProblems, StoppingProblems and their lock
//   gui/status_line.h              the status message and AnimationCount
//   gui/tooltips.h                 the tooltip records
//
// This file holds the rest, and InitProgramGlobals sets the values that are computed before the
// program proper starts.

#include <atomic>
#include <cstdint>
#include <string>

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
