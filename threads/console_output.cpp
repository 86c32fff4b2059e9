#include "threads/console_output.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<TConsoleWriter> g_pfnConsoleWriter{nullptr};

}  // namespace

TConsoleWriter SetConsoleWriter(TConsoleWriter writer) { return g_pfnConsoleWriter.exchange(writer); }

void WriteConsoleText(const char* text)
{
    if (const TConsoleWriter writer = g_pfnConsoleWriter.load(std::memory_order_acquire)) {
        writer(text);
        return;
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void DiscardConsoleText(const char* /*text*/) {}
