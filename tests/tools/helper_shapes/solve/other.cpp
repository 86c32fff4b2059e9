// Helpers alike in shape that the check lets stand: this file's own variable, and a helper the
// table lists.
#include <atomic>

namespace {

std::atomic<int> g_value{0};

bool IsEdgeSquareLine(int line) { return line == 0 || line == 8; }

}  // namespace

int SwapValue(int v) { return g_value.exchange(v, std::memory_order_acq_rel); }
