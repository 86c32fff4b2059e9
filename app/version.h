#pragma once
// Product name and build fields shown by the program.

namespace app {

constexpr const char* kProductName = "Brennack";
constexpr const char* kVersion = "6.4";
constexpr int kRevision = 948;
constexpr int kBitness = 64;
constexpr const char* kMinimumSystem = "Vista";

}  // namespace app
