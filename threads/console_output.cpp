#include "threads/console_output.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<TConsoleWriter> g_pfnConsoleWriter{nullptr};

void WriteTo(std::FILE* stream, const char* text)
{
    if (const TConsoleWriter writer = g_pfnConsoleWriter.load(std::memory_order_acquire)) {
        writer(text);
        return;
    }
    std::fputs(text, stream);
    std::fflush(stream);
}

}  // namespace

TConsoleWriter SetConsoleWriter(TConsoleWriter writer) { return g_pfnConsoleWriter.exchange(writer); }

void WriteConsoleText(const char* text) { WriteTo(stdout, text); }

void WriteConsoleErrorText(const char* text) { WriteTo(stderr, text); }

void DiscardConsoleText(const char* /*text*/) {}
