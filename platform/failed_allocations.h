#pragma once
// The program's count of allocations that failed and were survived by dropping what needed them.

#include <atomic>
#include <cstdint>

namespace platform {

inline std::atomic<uint64_t> g_ullFailedAllocations{0};

inline void CountFailedAllocation() { g_ullFailedAllocations.fetch_add(1, std::memory_order_relaxed); }

}  // namespace platform
