#pragma once
// Where the console lines of a windowless solve go: the progress line, the pass line and the
// result line on standard output, the first-move threads' seconds line on standard error, unless
// a writer is installed, which then takes them all (the bench solver keeps standard output for
// its own records). The notes on a problem's input (the reader's and the problem's remarks) have
// a writer of their own and go to standard output without one. Each call writes one whole text.

#include <string>

using TConsoleWriter = void (*)(const char* text);

// Installs `writer` (null: standard output again); answers the writer it replaces.
TConsoleWriter SetConsoleWriter(TConsoleWriter writer);
// Writes `text` as it is, never as a format.
void WriteConsoleText(const char* text);
// The same for a line meant for standard error.
void WriteConsoleErrorText(const char* text);
// Drops every line: a writer for callers that want no console output.
void DiscardConsoleText(const char* text);

// Installs the writer of the input notes (null: standard output again); answers the one it replaces.
TConsoleWriter SetNoteWriter(TConsoleWriter writer);
// Writes an input note as it is, never as a format.
void WriteNoteText(const char* text);
inline void WriteNoteText(const std::string& text) { WriteNoteText(text.c_str()); }
// Writes `text` to standard error at once: a writer for callers that keep standard output for
// their own records.
void WriteStandardErrorText(const char* text);
