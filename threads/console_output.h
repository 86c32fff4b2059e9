#pragma once
// Where the console lines of a windowless solve go: the progress line, the pass line and the
// result line on standard output, the first-move threads' seconds line on standard error, unless
// a writer is installed, which then takes them all (the bench solver keeps standard output for
// its own records). Each call writes one whole text.

using TConsoleWriter = void (*)(const char* text);

// Installs `writer` (null: standard output again); answers the writer it replaces.
TConsoleWriter SetConsoleWriter(TConsoleWriter writer);
// Writes `text` as it is, never as a format.
void WriteConsoleText(const char* text);
// The same for a line meant for standard error.
void WriteConsoleErrorText(const char* text);
// Drops every line: a writer for callers that want no console output.
void DiscardConsoleText(const char* text);
