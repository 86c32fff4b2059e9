/*
 * Formats, trims and checks UTF-8 text byte by byte, without the locale, and reads files whole.
 * Trimming a wide character compares its encoded bytes, quoting backs up to a sequence boundary,
 * and the validator decodes each sequence before judging its value. The file helpers report
 * failure through their results, and reading relies on the size query to refuse folders and
 * missing files.
 */
#include "platform/text_utils.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

std::string IntToString(uint32_t value)
{
    // The longest result, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(value));
    return text;
}

std::string IntToZeroPaddedString(uint32_t value, uint16_t width)
{
    std::string text = IntToString(value);
    if (width != 0 && text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::string PadToTwoDigits(const std::string& text)
{
    if (text.size() >= 2)
        return text;
    return std::string(2 - text.size(), '0') + text;
}

std::string UpperLatin(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string Utf8Encode(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Compares whole encoded sequences, so a character that merely shares some bytes with c is kept.
// The length test in both loops keeps begin from passing end when the text consists of c alone.
std::string TrimWideChar(const std::string& text, char32_t c)
{
    const std::string unit = Utf8Encode(c);
    size_t begin = 0, end = text.size();
    while (end - begin >= unit.size() && text.compare(begin, unit.size(), unit) == 0)
        begin += unit.size();
    while (end - begin >= unit.size() && text.compare(end - unit.size(), unit.size(), unit) == 0)
        end -= unit.size();
    return text.substr(begin, end - begin);
}

std::string QuotedInput(std::string_view text)
{
    if (text.size() <= kMaxQuotedInput)
        return std::string(text);
    // text[end] is the first byte dropped. If it is a continuation byte the cut would split a
    // sequence, so end moves back to the lead byte: a three-byte character at bytes 39 to 41 gives
    // end 39, and the whole character goes.
    size_t end = kMaxQuotedInput;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "...";
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length;
        char32_t c;
        if ((b & 0xE0) == 0xC0) {
            length = 2;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            c = b & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is never read past it.
        if (text.size() - i < static_cast<size_t>(length))
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: the smallest value that needs that many bytes. C0 80 decodes
        // to 0, below 0x80, and is refused as overlong.
        constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

int64_t GetFileSize64(const std::string& path)
{
    std::error_code error;
    // Pipes and devices are not regular files either, so they give -1 here although IsExistingFile
    // accepts them.
    if (!std::filesystem::is_regular_file(path, error))
        return -1;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool ReadWholeFile(const std::string& path, std::string& buffer)
{
    const int64_t size = GetFileSize64(path);
    // An early refusal, here or at the open, leaves the caller's buffer as it was.
    if (size <= 0)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    buffer.resize(static_cast<size_t>(size));
    const size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (read != buffer.size()) {
        // After a short read the buffer keeps just the bytes that arrived, without the zero
        // filling from the resize.
        buffer.resize(read);
        return false;
    }
    return true;
}
