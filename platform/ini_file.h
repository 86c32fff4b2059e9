#pragma once
// A private-profile INI file (such as options.ini) held as its lines. Reading finds keys in a
// section; writing changes or adds one line and keeps every other line as it was: comments,
// other sections, unknown keys, blank lines, each line's own line end and a UTF-8 mark. Section
// and key names compare without regard to letter case; the first occurrence of each counts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A larger file is not read: no settings file comes near this size.
constexpr uint64_t kMaxIniFileBytes = 1 << 20;

enum class IniReadStatus {
    Read,        // the file's lines are held
    Missing,     // no file: nothing is held, every key gives its default
    Unreadable,  // a folder, no permission, not text or too large: nothing is held
};

// The number at the start of a profile value: optional blanks, an optional sign, then decimal
// digits; whatever follows is ignored. Empty when there are no digits. A value beyond 32 bits
// gives the nearest 32-bit value.
std::optional<int32_t> ParseProfileInt(std::string_view text);

class IniFile {
public:
    // Reads the file at `path`, replacing what was held. On Unreadable, ReadError() tells why.
    IniReadStatus Read(const std::string& path);
    const std::string& ReadError() const { return m_wsReadError; }

    // The value of `key` in `section` with the blanks around it removed and one pair of enclosing
    // quotes dropped; empty when the key is not there.
    std::optional<std::string> GetString(std::string_view section, std::string_view key) const;
    // The key's number by ParseProfileInt; `fallback` when the key is missing or holds no number.
    int32_t GetInt(std::string_view section, std::string_view key, int32_t fallback) const;

    // Replaces the value of the key's line, or adds a line after the last line of the section
    // that is not blank, or adds the section at the end of the file.
    void SetString(std::string_view section, std::string_view key, std::string_view value);

    // Writes the whole text under a temporary name and renames it over `path`, keeping the old
    // file's permissions. False on any failure; the file at `path` is then left as it was.
    bool Write(const std::string& path) const;

    // The text Write would store.
    std::string Text() const;

private:
    struct Line {
        std::string text;  // without the line end
        std::string end;   // "\r\n", "\n", or empty on a last line that has none
    };

    // Index of the section's header line; npos when the file has no such section.
    size_t FindSection(std::string_view section) const;
    // Index of the key's line within the section that starts at `header`; npos when missing.
    size_t FindKey(size_t header, std::string_view key) const;
    void Insert(size_t index, std::string text);

    std::vector<Line> m_vecLines;
    std::string m_wsLineEnd = "\n";  // for added lines: the line end of the file's first line
    bool m_bUtf8Mark = false;
    std::string m_wsReadError;
};

}  // namespace platform
