#pragma once
// Physical memory as the system reports it. The source can be swapped, so tests can see a
// machine of any size.

#include <cstdint>

namespace platform {

using PhysicalMemorySource = uint64_t (*)();

// Total physical memory in bytes, from the source in force (the system unless a test installed
// another).
uint64_t TotalPhysicalMemory();
// Installs `source` (null: back to the system); returns the previous one (null for the system).
PhysicalMemorySource InstallPhysicalMemorySource(PhysicalMemorySource source);

using WorkingSetSource = uint64_t (*)();

// The process's working set in bytes: its resident pages times the page size (0 when the system
// does not say), from the source in force.
uint64_t ProcessWorkingSetBytes();
// Installs `source` (null: back to the system); returns the previous one (null for the system).
WorkingSetSource InstallWorkingSetSource(WorkingSetSource source);

// Makes the physical memory a fixed figure for the life of a scope.
class ScopedPhysicalMemory {
public:
    explicit ScopedPhysicalMemory(uint64_t bytes);
    ~ScopedPhysicalMemory();
    ScopedPhysicalMemory(const ScopedPhysicalMemory&) = delete;
    ScopedPhysicalMemory& operator=(const ScopedPhysicalMemory&) = delete;

private:
    PhysicalMemorySource m_pfnPrevious;
    uint64_t m_ullPreviousFigure;
};

}  // namespace platform
