#pragma once
// The number of logical processors or physical cores, asked of the system once and cached.

#include <cstddef>

// With `bLogical` the logical processors, else the physical cores. With `bUseCache` a filled
// cache answers; otherwise the system is asked and the cache refreshed. Never fails: when the
// cores cannot be told, the logical count stands for them.
size_t GetLogicalProcessorCount(bool bLogical, bool bUseCache);

extern size_t ProcessorCount;
extern size_t ThreadsPerLevel;
