#pragma once
// Small text, number and file helpers. Text is UTF-8 throughout, so the conversions between
// narrow and wide text of the Windows program have no counterpart here.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// ASCII character classes and case, the same whatever the locale.
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiAlnum(char c) { return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// The text begins with `prefix`.
inline bool HasPrefix(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
// printf formatting of one value into a short text: at most 31 characters are kept.
template <typename T>
std::string FormatShort(const char* format, T value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "%d" formatting of the value (a value above 2147483647 prints negative).
std::string IntToString(uint32_t value);
inline std::string IntToWideString(uint32_t value) { return IntToString(value); }
// "%d" formatting, with "0" characters in front up to `width` when the text is shorter.
std::string IntToZeroPaddedString(uint32_t value, uint16_t width);
// "" gives "00", one character gets one "0" in front, longer texts are returned as they are.
std::string PadToTwoDigits(const std::string& text);
// The text with the ASCII letters a-z upper-cased; every other byte stays.
std::string UpperLatin(std::string text);
// Removes leading and trailing blanks (0x20 only; tabs stay).
std::string TrimBlanks(const std::string& text);
// Removes leading and trailing occurrences of the character `c`.
std::string TrimWideChar(const std::string& text, char32_t c);
// The UTF-8 encoding of one code point.
std::string Utf8Encode(char32_t c);
// The text is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The most bytes of outside input that a message quotes.
constexpr size_t kMaxQuotedInput = 40;
// Outside input as a message quotes it: whole up to kMaxQuotedInput bytes, else its first bytes
// up to that many (a UTF-8 sequence is never cut) followed by "...".
std::string QuotedInput(std::string_view text);

// The size of a file; -1 when it cannot be opened or sized (a folder included).
int64_t GetFileSize64(const std::string& path);
// True when the path names something that exists and is not a folder.
bool IsExistingFile(const std::string& path);
// Reads the whole file into `buffer`; false for an empty or unreadable file or a short read.
bool ReadWholeFile(const std::string& path, std::string& buffer);
