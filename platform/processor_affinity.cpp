#include "platform/processor_affinity.h"

#include <sched.h>
#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

std::optional<AffinityMasks> SystemMasks()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::nullopt;
    AffinityMasks masks{0, 0};
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    for (int cpu = 0; cpu < kAffinityMaskBits; ++cpu) {
        if (cpu < configured)
            masks.system |= uint64_t{1} << cpu;
        if (CPU_ISSET(cpu, &set))
            masks.process |= uint64_t{1} << cpu;
    }
    return masks;
}

std::atomic<AffinitySource> g_source{nullptr};

}  // namespace

std::optional<AffinityMasks> QueryAffinityMasks()
{
    const AffinitySource source = g_source.load(std::memory_order_acquire);
    return source ? source() : SystemMasks();
}

AffinitySource InstallAffinitySource(AffinitySource source)
{
    return g_source.exchange(source, std::memory_order_acq_rel);
}

}  // namespace platform
