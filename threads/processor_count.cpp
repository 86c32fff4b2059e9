/*
 * Asks the platform for its processor counts and keeps them in two atomics that can be read
 * without a lock.
 */
#include "threads/processor_count.h"

#include <atomic>

#include "platform/cpu.h"

namespace {

std::atomic<size_t> g_cachedLogical{0};
std::atomic<size_t> g_cachedPhysical{0};  // 0: the cache is empty

}  // namespace

size_t ProcessorCount = 1;
size_t ThreadsPerLevel = 1;

size_t GetLogicalProcessorCount(bool bLogical, bool bUseCache)
{
    if (bUseCache) {
        const size_t physical = g_cachedPhysical.load(std::memory_order_acquire);
        if (physical != 0)
            return bLogical ? g_cachedLogical.load(std::memory_order_relaxed) : physical;
    }
    const platform::ProcessorCounts counts = platform::QueryProcessorCounts();
    const size_t logical = counts.logical;
    g_cachedLogical.store(logical, std::memory_order_relaxed);
    size_t physical = logical;
    if (logical > 1 && counts.physical != 0)
        physical = counts.physical;
    // Stored last, with release: a reader whose acquire load sees a nonzero physical count also
    // sees the logical count stored before it. The other order could hand out a logical count of
    // 0.
    g_cachedPhysical.store(physical, std::memory_order_release);
    return bLogical ? logical : physical;
}

void InitProcessorValues()
{
    ProcessorCount = GetLogicalProcessorCount(false, true);
    ThreadsPerLevel = GetLogicalProcessorCount(false, true);
}
