#include "platform/debug_out.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

std::atomic<DebugSink> g_sink{nullptr};
std::atomic<bool> g_enabled{false};

}  // namespace

void DebugOut(const std::string& line)
{
    if (const DebugSink sink = g_sink.load(std::memory_order_acquire)) {
        sink(line);
        return;
    }
    if (g_enabled.load(std::memory_order_relaxed)) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
}

DebugSink InstallDebugSink(DebugSink sink) { return g_sink.exchange(sink, std::memory_order_acq_rel); }

void EnableDebugOut(bool on) { g_enabled.store(on, std::memory_order_relaxed); }

}  // namespace platform
