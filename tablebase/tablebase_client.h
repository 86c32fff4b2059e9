#pragma once
// The online tablebase client: square texts of the query answers.

#include <cstdint>
#include <string_view>

// Reads a square written as a file letter (a-h, either case) and a rank digit (1-8) at the
// start of `text`. Throws std::runtime_error("Error in String2Field() " + text) otherwise.
uint8_t String2Field(std::string_view text);
