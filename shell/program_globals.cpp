/*
 * Defines the state that the window and its solving threads share, with starting values that mean
 * nothing is running, shown or selected. Single flags and counts are atomics, while the current
 * problem and the displayed board are plain objects guarded by DisplayLock.
 */
#include "shell/program_globals.h"

#include "threads/processor_count.h"

std::string ProgramPath;
std::atomic<uint32_t> ProcessPriorityClass{0};
std::atomic<bool> MainSolveRunning{false};
std::atomic<int32_t> WhiteAnalysisThreadCount{0};
std::atomic<int32_t> BlackDefenceThreadCount{0};

std::recursive_mutex DisplayLock;
// The map's end stands for "no current problem"; CurrentProblemPtr tests for it before
// dereferencing, so the iterator must be moved before its entry is erased.
TProblemMap::iterator CurrentProblem = OpenCollection().m_mapProblems.end();
TChessboard* DisplayedBoard = nullptr;
std::atomic<int8_t> HighlightedSquare{-1};
std::atomic<int16_t> PeekedThread{-1};
std::atomic<uint8_t> MainVariantShowState{0};
std::atomic<uint8_t> VariantAnimationState{0};
std::atomic<bool> RegressionTestRunning{false};
std::atomic<bool> RegressionThreadAlive{false};
std::atomic<int64_t> RegressionTestProblem{-1};
std::atomic<bool> ProgramClosing{false};
std::atomic<bool> MoveAnimationActive{false};
std::atomic<uint64_t> AnimationCount{0};
std::atomic<bool> StartButtonCornerFlag{false};
std::atomic<int32_t> BusyCount{0};
std::atomic<int32_t> PausedCount{0};

TChessProblem* CurrentProblemPtr()
{
    ProblemCollection& collection = OpenCollection();
    if (CurrentProblem == collection.m_mapProblems.end())
        return nullptr;
    return CurrentProblem->second.get();
}

void InitProgramGlobals() { InitProcessorValues(); }
