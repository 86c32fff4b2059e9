#pragma once
// The two number rules of the dialogs' fields, on text already read from the field.

#include <cstdint>
#include <string_view>

// The leading decimal integer of `text`: leading white space, one optional sign, then digits;
// whatever follows is ignored, and a text without such digits reads as 0. A number beyond the
// 64-bit range gives the nearest 64-bit limit, so that a long run of digits stays large and
// keeps its sign instead of wrapping.
int64_t LeadingInteger(std::string_view text);

// The digits-only rule of the memory-ratio fields: `text` (already trimmed) is one to three
// decimal digits and nothing else. Longer numbers are refused before they are read, so that
// "4294967297" can never wrap to a small ratio.
bool ReadNumberField(std::string_view text, uint32_t& value);
