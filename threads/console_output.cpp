/*
 * Sends text to the writer held in one of two atomic slots or, when that slot is null, to a
 * standard stream that is flushed after each text.
 */
#include "threads/console_output.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<TConsoleWriter> g_pfnConsoleWriter{nullptr};
std::atomic<TConsoleWriter> g_pfnNoteWriter{nullptr};

void Put(std::FILE* stream, const char* text)
{
    std::fputs(text, stream);
    std::fflush(stream);
}

void WriteTo(const std::atomic<TConsoleWriter>& installed, std::FILE* stream, const char* text)
{
    // One load serves both the test and the call, so an exchange to null cannot slip in between.
    if (const TConsoleWriter writer = installed.load(std::memory_order_acquire)) {
        writer(text);
        return;
    }
    Put(stream, text);
}

}  // namespace

TConsoleWriter SetConsoleWriter(TConsoleWriter writer) { return g_pfnConsoleWriter.exchange(writer); }

void WriteConsoleText(const char* text) { WriteTo(g_pfnConsoleWriter, stdout, text); }

void WriteConsoleErrorText(const char* text) { WriteTo(g_pfnConsoleWriter, stderr, text); }

void DiscardConsoleText(const char* /*text*/) {}

TConsoleWriter SetNoteWriter(TConsoleWriter writer) { return g_pfnNoteWriter.exchange(writer); }

void WriteNoteText(const char* text) { WriteTo(g_pfnNoteWriter, stdout, text); }

// Passes by both slots, so it cannot call itself when installed as a writer.
void WriteStandardErrorText(const char* text) { Put(stderr, text); }
