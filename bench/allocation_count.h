#pragma once
// The bench program replaces the global operator new once (candidate_evaluation_bench.cpp) and
// counts every call, so a benchmark can show the heap allocations of the code it measures.

#include <cstdint>

// Calls of the global operator new since the program started.
uint64_t HeapAllocationCount();
