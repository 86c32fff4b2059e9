#include "platform/memory.h"

#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

uint64_t SystemPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::atomic<PhysicalMemorySource> g_source{nullptr};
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

ScopedPhysicalMemory::ScopedPhysicalMemory(uint64_t bytes)
    : m_ullPreviousFigure(g_fixedFigure.exchange(bytes, std::memory_order_relaxed))
{
    m_pfnPrevious = InstallPhysicalMemorySource(&FixedFigure);
}

ScopedPhysicalMemory::~ScopedPhysicalMemory()
{
    InstallPhysicalMemorySource(m_pfnPrevious);
    g_fixedFigure.store(m_ullPreviousFigure, std::memory_order_relaxed);
}

}  // namespace platform
