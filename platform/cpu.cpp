#include "platform/cpu.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace platform {
namespace {

size_t LogicalFromSystem()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<size_t>(n);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<size_t>(online) : 1;
}

bool ReadNumber(const std::string& path, long& value)
{
    std::ifstream in(path);
    return static_cast<bool>(in >> value);
}

// Distinct (package, core) pairs of the online processors.
size_t PhysicalFromSystem()
{
    std::set<std::pair<long, long>> cores;
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    for (long cpu = 0; cpu < configured && cpu < 4096; ++cpu) {
        const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        long package = 0, core = 0;
        if (!ReadNumber(base + "core_id", core))
            continue;
        ReadNumber(base + "physical_package_id", package);
        cores.emplace(package, core);
    }
    return cores.size();
}

ProcessorCounts SystemCounts()
{
    // Cores outside the process's affinity are not counted against its processors.
    const size_t logical = LogicalFromSystem();
    return ProcessorCounts{logical, std::min(PhysicalFromSystem(), logical)};
}

std::atomic<ProcessorCountSource> g_source{nullptr};

}  // namespace

ProcessorCounts QueryProcessorCounts()
{
    const ProcessorCountSource source = g_source.load(std::memory_order_acquire);
    return source ? source() : SystemCounts();
}

ProcessorCountSource InstallProcessorCountSource(ProcessorCountSource source)
{
    return g_source.exchange(source, std::memory_order_acq_rel);
}

}  // namespace platform
