#pragma once
// The number of logical processors or physical cores, asked of the system once and cached.

#include <cstddef>

// With `bLogical` the logical processors, else the physical cores. With `bUseCache` a filled
// cache answers; otherwise the system is asked and the cache refreshed. Never fails: when the
// cores cannot be told, the logical count stands for them.
size_t GetLogicalProcessorCount(bool bLogical, bool bUseCache);

// Program-wide start-up values: the physical cores, and the threads per level of a multithreaded
// solve (the shell may replace it at start, the window's thread control later). Both are 1 until
// InitProcessorValues runs.
extern size_t ProcessorCount;
extern size_t ThreadsPerLevel;
// Sets both values to the physical core count (cache allowed). The shell calls it once at
// start-up, before any solving thread runs.
void InitProcessorValues();
