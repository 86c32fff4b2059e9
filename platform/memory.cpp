/*
 * Answers two memory questions, each through an atomic function pointer that replaces the system's
 * figure when set. The pointer is loaded once per call, so a swap in between cannot turn a tested
 * source into null. ScopedPhysicalMemory uses the same hook, with its figure kept in a shared
 * variable because a plain function pointer can carry no state.
 */
#include "platform/memory.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

uint64_t ReadPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 when it cannot tell; cast to unsigned, that would become a huge size.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

// Read once: the system counts the pages with a call that costs microseconds, and the search
// asks for the figure at every slot thread it starts.
uint64_t SystemPhysicalMemory()
{
    static const uint64_t bytes = ReadPhysicalMemory();
    return bytes;
}

// The second number of /proc/self/statm is the resident page count.
uint64_t SystemWorkingSet()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (read != 2 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(resident) * static_cast<uint64_t>(pageSize);
}

std::atomic<PhysicalMemorySource> g_source{nullptr};
std::atomic<WorkingSetSource> g_workingSetSource{nullptr};
std::atomic<uint64_t> g_fixedFigure{0};

uint64_t FixedFigure() { return g_fixedFigure.load(std::memory_order_relaxed); }

}  // namespace

uint64_t TotalPhysicalMemory()
{
    const PhysicalMemorySource source = g_source.load(std::memory_order_acquire);
    return source ? source() : SystemPhysicalMemory();
}

PhysicalMemorySource InstallPhysicalMemorySource(PhysicalMemorySource source)
{
    return g_source.exchange(source, std::memory_order_acq_rel);
}

uint64_t ProcessWorkingSetBytes()
{
    const WorkingSetSource source = g_workingSetSource.load(std::memory_order_acquire);
    return source ? source() : SystemWorkingSet();
}

WorkingSetSource InstallWorkingSetSource(WorkingSetSource source)
{
    return g_workingSetSource.exchange(source, std::memory_order_acq_rel);
}

// The figure is stored before the source is installed, so a thread that sees FixedFigure through
// the pointer also sees this figure.
ScopedPhysicalMemory::ScopedPhysicalMemory(uint64_t bytes)
    : m_ullPreviousFigure(g_fixedFigure.exchange(bytes, std::memory_order_relaxed))
{
    m_pfnPrevious = InstallPhysicalMemorySource(&FixedFigure);
}

// Undoes the constructor in reverse. Scopes must end in reverse order of their making: an inner
// scope of 4 GiB inside one of 8 GiB puts back FixedFigure and the 8 GiB.
ScopedPhysicalMemory::~ScopedPhysicalMemory()
{
    InstallPhysicalMemorySource(m_pfnPrevious);
    g_fixedFigure.store(m_ullPreviousFigure, std::memory_order_relaxed);
}

}  // namespace platform
