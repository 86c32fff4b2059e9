#include "threads/processor_rule.h"

#include <cmath>

#include "problems/program_options.h"
#include "threads/processor_count.h"

namespace {

constexpr uint64_t kThreadNumberLimit = 32767;

}  // namespace

size_t ProcessorRuleThreads(size_t physicalCores)
{
    // The double's root can land one off for very large counts; settle the whole root exactly,
    // comparing by division so that no square overflows.
    uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(physicalCores)));
    while (root > 0 && root > physicalCores / root)
        --root;
    while (root + 1 <= physicalCores / (root + 1))
        ++root;
    return root < 4 ? 4 : static_cast<size_t>(root);
}

void ApplyProcessorRule(size_t physicalCores)
{
    if (physicalCores < kProcessorRuleMinCores)
        return;
    ThreadsPerLevel = ProcessorRuleThreads(physicalCores);
    MultithreadingLevels = ThreadTreeFits(ThreadsPerLevel, 2) ? 2 : 1;
}

bool ThreadTreeFits(size_t threadsPerLevel, size_t levels)
{
    // Built power by power, stopping as soon as a power or a partial sum passes the limit.
    uint64_t power = 1;
    uint64_t sum = 0;
    for (size_t level = 0; level < levels; ++level) {
        if (threadsPerLevel > kThreadNumberLimit)
            return false;
        power *= threadsPerLevel;
        sum += power;
        if (power > kThreadNumberLimit || sum >= kThreadNumberLimit)
            return false;
    }
    return true;
}
