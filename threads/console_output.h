#pragma once
// Where the console lines of a windowless solve go: the progress line, the pass line and the
// result line. Standard output unless a writer is installed (the bench solver keeps standard
// output for its own records). Each call writes one whole text.

using TConsoleWriter = void (*)(const char* text);

// Installs `writer` (null: standard output again); answers the writer it replaces.
TConsoleWriter SetConsoleWriter(TConsoleWriter writer);
// Writes `text` as it is, never as a format.
void WriteConsoleText(const char* text);
// Drops every line: a writer for callers that want no console output.
void DiscardConsoleText(const char* text);
