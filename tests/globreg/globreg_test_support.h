#pragma once
// Test helper of the global register tests: the plain key of a type name.

#include <cstdint>
#include <string_view>

#include "globreg/position_type.h"

// One 4-bit digit per letter (its place in kTypeLetters plus one), shifted left by one.
inline uint64_t KeyOfName(std::string_view name)
{
    uint64_t key = 0;
    for (const char c : name)
        key = key * 16 + (std::string_view(kTypeLetters).find(c) + 1);
    return key * 2;
}
