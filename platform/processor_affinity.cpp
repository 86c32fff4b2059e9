#include "platform/processor_affinity.h"

#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/thread.h"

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
std::atomic<AffinitySink> g_sink{nullptr};

// Affinity belongs to each thread here: every task of the process is given the mask.
bool SystemApply(uint64_t mask)
{
    if (mask == 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < kAffinityMaskBits; ++cpu) {
        if (mask & (uint64_t{1} << cpu))
            CPU_SET(cpu, &set);
    }
    // The calling thread first: a refused mask then changes nothing.
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        const long tid = std::strtol(name.c_str(), &end, 10);
        // A thread that ended meanwhile is no failure.
        if (end != name.c_str() && *end == '\0')
            sched_setaffinity(static_cast<pid_t>(tid), sizeof set, &set);
    }
    return true;
}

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

bool ApplyProcessAffinity(uint64_t mask)
{
    const AffinitySink sink = g_sink.load(std::memory_order_acquire);
    const bool applied = sink ? sink(mask) : SystemApply(mask);
    // The waits keep whether they may look before they sleep: they ask again.
    NoteProcessAffinitySet();
    return applied;
}

AffinitySink InstallAffinitySink(AffinitySink sink) { return g_sink.exchange(sink, std::memory_order_acq_rel); }

}  // namespace platform
