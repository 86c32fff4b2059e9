#include "shell/program_globals.h"

#include "threads/processor_count.h"

std::string ProgramPath;
std::atomic<uint32_t> ProcessPriorityClass{0};
std::atomic<bool> MainSolveRunning{false};
std::atomic<int32_t> WhiteAnalysisThreadCount{0};
std::atomic<int32_t> BlackDefenceThreadCount{0};

void InitProgramGlobals() { InitProcessorValues(); }
