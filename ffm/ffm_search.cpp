#include "ffm/ffm_search.h"

#include <atomic>

namespace {

std::atomic<TFfmSearchScript> g_pfnScript{nullptr};

}  // namespace

TFfmSearchScript SetFfmSearchScript(TFfmSearchScript script)
{
    return g_pfnScript.exchange(script, std::memory_order_acq_rel);
}

int8_t RunFfmSearchScript(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    const TFfmSearchScript script = g_pfnScript.load(std::memory_order_acquire);
    return script ? script(tuple, node, budget) : 0;
}
