/*
 * Turns the text of dialog fields into numbers under two rules. The lenient reader skips leading
 * blanks, ignores what follows the digits and stops at the 64-bit limits, while the strict one
 * refuses whatever is not a short run of digits.
 */
#include "shell/number_fields.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/text_utils.h"

namespace {

constexpr size_t kNumberFieldDigits = 3;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int64_t LeadingInteger(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    size_t end = at;
    while (end < text.size() && IsAsciiDigit(text[end]))
        ++end;
    if (end == at)
        return 0;
    uint64_t magnitude = 0;
    const auto [ptr, error] = std::from_chars(text.data() + at, text.data() + end, magnitude);
    (void)ptr;
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // On overflow from_chars leaves `magnitude` at 0, so twenty nines would read as 0; the maximum
    // sends them to the limit of their sign instead.
    if (error == std::errc::result_out_of_range)
        magnitude = std::numeric_limits<uint64_t>::max();
    if (!negative)
        return static_cast<int64_t>(std::min(magnitude, kMaxPositive));
    // Catches -9223372036854775808 too: its magnitude is one above kMaxPositive and has no
    // positive int64_t to negate.
    if (magnitude > kMaxPositive)
        return std::numeric_limits<int64_t>::min();
    return -static_cast<int64_t>(magnitude);
}

bool ReadNumberField(std::string_view text, uint32_t& value)
{
    if (text.empty() || text.size() > kNumberFieldDigits)
        return false;
    for (const char c : text) {
        if (!IsAsciiDigit(c))
            return false;
    }
    uint32_t number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc())
        return false;
    value = number;
    return true;
}
