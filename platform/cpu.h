#pragma once
// Processor counts as the system reports them. The source can be swapped, so tests can see
// a one-processor or a many-core machine.

#include <cstddef>

namespace platform {

struct ProcessorCounts {
    size_t logical;   // processors the system runs threads on
    size_t physical;  // distinct cores; 0 when the system does not tell
};

using ProcessorCountSource = ProcessorCounts (*)();

// Asks the source in force (the system unless a test installed another).
ProcessorCounts QueryProcessorCounts();
// Installs `source` (null: back to the system); returns the previous one (null for the system).
ProcessorCountSource InstallProcessorCountSource(ProcessorCountSource source);

}  // namespace platform
