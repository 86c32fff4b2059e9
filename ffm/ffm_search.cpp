/*
 * Holds three process-wide hooks, null until installed, in atomics: a setter's exchange pairs with
 * the readers' acquire load, so a thread that sees a hook also sees what its installer wrote
 * beforehand.
 */
#include "ffm/ffm_search.h"

#include <atomic>

namespace {

std::atomic<TFfmSearchScript> g_pfnScript{nullptr};
std::atomic<TFfmLaunchScript> g_pfnLaunchScript{nullptr};
std::atomic<TFfmSearchRecorder> g_pfnRecorder{nullptr};

}  // namespace

TFfmSearchScript SetFfmSearchScript(TFfmSearchScript script)
{
    return g_pfnScript.exchange(script, std::memory_order_acq_rel);
}

TFfmSearchScript FfmSearchScript() { return g_pfnScript.load(std::memory_order_acquire); }

TFfmLaunchScript SetFfmLaunchScript(TFfmLaunchScript script)
{
    return g_pfnLaunchScript.exchange(script, std::memory_order_acq_rel);
}

TFfmLaunchScript FfmLaunchScript() { return g_pfnLaunchScript.load(std::memory_order_acquire); }

TFfmSearchRecorder SetFfmSearchRecorder(TFfmSearchRecorder recorder)
{
    return g_pfnRecorder.exchange(recorder, std::memory_order_acq_rel);
}

void RecordFfmSearch(const TFfmSearchRecord& record)
{
    // Loaded once into a local, so a concurrent uninstall cannot null the pointer between test and
    // call.
    if (const TFfmSearchRecorder recorder = g_pfnRecorder.load(std::memory_order_acquire))
        recorder(record);
}
