#pragma once
// The start-up rule for machines with many cores, and the bound on the threads of one solve.

#include <cstddef>
#include <cstdint>

// From this many physical cores on, start-up sets the thread settings itself.
constexpr size_t kProcessorRuleMinCores = 8;

// The threads per level the rule gives: the larger of 4 and the whole square root of the cores.
size_t ProcessorRuleThreads(size_t physicalCores);

// With kProcessorRuleMinCores or more physical cores: ThreadsPerLevel becomes
// ProcessorRuleThreads and MultithreadingLevels 2 (1 should two levels not fit). A smaller
// machine keeps both values. Runs once at start-up, after the options are loaded.
void ApplyProcessorRule(size_t physicalCores);

// True when t + t^2 + ... + t^levels stays below 32767, so that the 16-bit thread numbers of a
// solve cannot wrap.
bool ThreadTreeFits(size_t threadsPerLevel, size_t levels);
