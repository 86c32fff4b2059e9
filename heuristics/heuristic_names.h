#pragma once
// Names of the search heuristics, as the program prints them and as problem files spell them.

#include <cstdint>
#include <string>

// The identifier of a single named bit; "..." for a bit without a name, 0 or several bits.
const char* HeuristicName(uint32_t bit);
// The first bit whose name matches the text case-insensitively (so "..." gives 0x100); -1 for none.
int32_t HeuristicFlagByName(const std::string& text);
