#pragma once
// Product name and build fields shown by the program.

namespace app {

constexpr const char* kProductName = "Brennack";
constexpr const char* kVersion = "6.4";
constexpr int kRevision = 948;
constexpr int kBitness = 64;
// The system the program is built for, in the place the version line names it.
constexpr const char* kMinimumSystem = "Linux with Qt 6";

}  // namespace app
