#pragma once
// Conversion of text in a legacy single-byte code page (such as CP1250) to UTF-8.

#include <string>
#include <string_view>

namespace platform {

// Converts `text` from `codePage` (an iconv name) to UTF-8. A byte the code page leaves
// undefined becomes the code point of the same value, as the Windows conversion gives it.
// Throws std::runtime_error when the system knows no such code page.
std::string LegacyToUtf8(std::string_view text, const std::string& codePage);

}  // namespace platform
