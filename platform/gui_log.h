#pragma once
// The GUI log, zeduzEDI.log: one time-stamped line per event from the shell, the solving threads
// and some engine tools. Each line is built whole and appended with one write, so lines from
// different threads or processes never mix; a log that cannot be opened loses the line silently.

#include <string>

// The log's file name, in the current directory unless the shell sets another path.
constexpr const char* kGuiLogFileName = "zeduzEDI.log";

// Sets the log's path (start-up, before other threads run).
void SetGuiLogPath(const std::string& path);

// Appends "YYYY-MM-DD hh:mm:ss, <pid>: " and the message, then a line feed. With an `argument`
// the message is `format` with "%s" replaced by the argument and "%%" by '%'; without one it is
// `format` unchanged.
void WriteGuiLog(const char* format, const char* argument = nullptr);
