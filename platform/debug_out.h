#pragma once
// Diagnostic lines: damaged data skipped, unusual conditions met. They go to the installed sink,
// or to standard error while debug output is switched on, else nowhere.

#include <string>

namespace platform {

using DebugSink = void (*)(const std::string& line);

// Writes one line (without its line end).
void DebugOut(const std::string& line);
// Installs `sink` (null: back to the default); returns the previous one.
DebugSink InstallDebugSink(DebugSink sink);
// Switches the default's standard-error output on or off (off at start).
void EnableDebugOut(bool on);

}  // namespace platform
