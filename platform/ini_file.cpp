/*
 * Holds a settings file as a list of raw lines and parses a line afresh whenever it is looked at,
 * so no index has to be kept in step with edits. Read fills the list and remembers the byte mark
 * and the first line end; lookups find a section's header, then scan its lines for the key.
 * SetString edits or inserts single lines in memory, and nothing reaches the disk until Write
 * joins the list again and replaces the file as a whole.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

constexpr size_t npos = std::string::npos;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    // A view into the text handed to Parse: it is valid only while that line lives unchanged.
    std::string_view name;  // the section's or the key's name, blanks removed
    // Counted in the untrimmed line, so it can index the stored text directly: for "Key = old" it
    // is 5.
    size_t valueStart = 0;  // of a key line: the offset just past '='
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Classifies one line. The order of the tests matters: "; a=1" is a comment and "[a=b]" a section,
// although both contain '='. A line without '=', or with nothing before it, is Other: lookups pass
// over it, but SetString still counts it as content of its section.
ParsedLine Parse(std::string_view text)
{
    ParsedLine parsed;
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty())
        return parsed;
    if (trimmed.front() == ';' || trimmed.front() == '#') {
        parsed.kind = LineKind::Comment;
        return parsed;
    }
    if (trimmed.front() == '[') {
        const size_t close = trimmed.find(']');
        parsed.kind = LineKind::Section;
        // For "[ Main ]" the bracket is at 7, so six characters are taken and trimmed to "Main".
        // Without a closing bracket the rest of the line is the name.
        parsed.name = Trim(trimmed.substr(1, close == npos ? npos : close - 1));
        return parsed;
    }
    const size_t equals = text.find('=');
    parsed.kind = LineKind::Other;
    if (equals == npos)
        return parsed;
    parsed.name = Trim(text.substr(0, equals));
    if (!parsed.name.empty()) {
        parsed.kind = LineKind::Key;
        parsed.valueStart = equals + 1;
    }
    return parsed;
}

// Control characters other than tab, line feed, vertical tab, form feed and carriage return
// mark a file that is not text (a UTF-16 file, an image, a program).
bool LooksLikeText(std::string_view bytes)
{
    for (const char c : bytes) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && (byte < '\t' || byte > '\r'))
            return false;
    }
    return true;
}

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

std::optional<int32_t> ParseProfileInt(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0)
        return std::nullopt;
    uint64_t magnitude = 0;
    // On overflow from_chars reports an error and leaves the magnitude at 0, so the error has to
    // be tested along with the limit below.
    const std::errc error = std::from_chars(text.data(), text.data() + digits, magnitude).ec;
    // The negative side reaches one further: 2147483648 against 2147483647.
    const uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{INT32_MAX};
    if (error != std::errc() || magnitude > limit)
        magnitude = limit;
    // "-3000000000" is cut to 2147483648 and becomes the lowest 32-bit value. The negation is done
    // in 64 bits because that magnitude does not fit in int32_t.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

IniReadStatus IniFile::Read(const std::string& path)
{
    // Everything is reset before the file is opened, so a failed read leaves no lines of an
    // earlier file behind.
    m_vecLines.clear();
    m_wsLineEnd = std::string("\n");
    m_bUtf8Mark = false;
    m_wsReadError.clear();

    // Non-blocking, so that a pipe under the name cannot hold the program up.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return IniReadStatus::Missing;
        m_wsReadError = ErrorText(errno);
        return IniReadStatus::Unreadable;
    }
    std::string bytes;
    struct stat status {};
    if (fstat(fd, &status) != 0)
        m_wsReadError = ErrorText(errno);
    else if (S_ISDIR(status.st_mode))
        m_wsReadError = "it is a folder";
    else if (!S_ISREG(status.st_mode))
        m_wsReadError = "it is not a regular file";
    else if (static_cast<uint64_t>(status.st_size) > kMaxIniFileBytes)
        m_wsReadError = "it is larger than 1 MiB";
    else {
        // Room for the file and one byte more, growing up to one byte past the limit in case the
        // file grew since fstat; a small file costs no megabyte.
        constexpr size_t kMost = kMaxIniFileBytes + 1;
        // With the spare byte a file of 100 bytes is read in full, and the next read, asking for
        // one byte, meets the end without the buffer growing.
        bytes.resize(static_cast<size_t>(status.st_size) + 1);
        size_t size = 0;
        while (size < kMost) {
            // A full buffer must grow before the next read: a request for zero bytes would return
            // 0 and pass for the end of the file. Since size is below kMost here, the new length
            // is always greater.
            if (size == bytes.size())
                bytes.resize(std::min(kMost, 2 * bytes.size()));
            const ssize_t n = read(fd, bytes.data() + size, bytes.size() - size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_wsReadError = ErrorText(errno);
                break;
            }
            if (n == 0)
                break;
            size += static_cast<size_t>(n);
        }
        // Cuts the unused tail, whose zero bytes would make LooksLikeText reject the file.
        bytes.resize(size);
        if (m_wsReadError.empty() && size > kMaxIniFileBytes)
            m_wsReadError = "it is larger than 1 MiB";
    }
    close(fd);
    if (m_wsReadError.empty() && !LooksLikeText(bytes))
        m_wsReadError = "it is not a text file";
    if (!m_wsReadError.empty())
        return IniReadStatus::Unreadable;

    std::string_view text = bytes;
    if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        m_bUtf8Mark = true;
        text.remove_prefix(kUtf8Mark.size());
    }
    bool endSeen = false;
    while (!text.empty()) {
        const size_t feed = text.find('\n');
        Line line;
        // Only a last line without a feed comes here; it keeps an empty end, so Text() gives back
        // the same bytes. A file that ends in a feed gets no extra empty line.
        if (feed == npos) {
            line.text = text;
            text = {};
        } else {
            const bool crlf = feed > 0 && text[feed - 1] == '\r';
            line.text = text.substr(0, crlf ? feed - 1 : feed);
            if (crlf)
                line.end = "\r\n";
            else
                line.end = "\n";
            text.remove_prefix(feed + 1);
            if (!endSeen) {
                m_wsLineEnd = line.end;
                endSeen = true;
            }
        }
        m_vecLines.push_back(std::move(line));
    }
    return IniReadStatus::Read;
}

size_t IniFile::FindSection(std::string_view section) const
{
    for (size_t i = 0; i < m_vecLines.size(); ++i) {
        const ParsedLine parsed = Parse(m_vecLines[i].text);
        if (parsed.kind == LineKind::Section && SameName(parsed.name, section))
            return i;
    }
    return npos;
}

// The header must be a real index: npos + 1 wraps to 0 and would search the lines before the first
// section. The next section header ends the search, so a later section of the same name is not
// looked at.
size_t IniFile::FindKey(size_t header, std::string_view key) const
{
    for (size_t i = header + 1; i < m_vecLines.size(); ++i) {
        const ParsedLine parsed = Parse(m_vecLines[i].text);
        if (parsed.kind == LineKind::Section)
            break;
        if (parsed.kind == LineKind::Key && SameName(parsed.name, key))
            return i;
    }
    return npos;
}

std::optional<std::string> IniFile::GetString(std::string_view section, std::string_view key) const
{
    const size_t header = FindSection(section);
    if (header == npos)
        return std::nullopt;
    const size_t index = FindKey(header, key);
    if (index == npos)
        return std::nullopt;
    const std::string& text = m_vecLines[index].text;
    std::string_view value = Trim(std::string_view(text).substr(Parse(text).valueStart));
    // Needs two characters, so a lone quote stays as it is. Blanks inside the quotes survive,
    // because trimming came first; quotes that do not match are kept.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int32_t IniFile::GetInt(std::string_view section, std::string_view key, int32_t fallback) const
{
    const std::optional<std::string> text = GetString(section, key);
    if (!text)
        return fallback;
    return ParseProfileInt(*text).value_or(fallback);
}

void IniFile::Insert(size_t index, std::string text)
{
    // A last line without an end gets one first, or "a=1" followed by "b=2" would be stored as
    // "a=1b=2".
    if (index > 0 && m_vecLines[index - 1].end.empty())
        m_vecLines[index - 1].end = m_wsLineEnd;
    m_vecLines.insert(m_vecLines.begin() + static_cast<std::ptrdiff_t>(index), Line{std::move(text), m_wsLineEnd});
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value)
{
    // A line end inside the value would split the line.
    std::string clean(value.substr(0, value.find_first_of("\r\n")));

    const size_t header = FindSection(section);
    if (header == npos) {
        Insert(m_vecLines.size(), std::string("[").append(section).append("]"));
        Insert(m_vecLines.size(), std::string(key) + "=" + clean);
        return;
    }
    const size_t index = FindKey(header, key);
    if (index != npos) {
        // Keep the line as written up to the value: the key's spelling and the blanks around '='.
        std::string& text = m_vecLines[index].text;
        // In "Key = old" the start moves from 5 to 6, so "Key = " is kept and all that follows is
        // replaced, including any remark after the value.
        size_t start = Parse(text).valueStart;
        while (start < text.size() && IsBlank(text[start]))
            ++start;
        text = text.substr(0, start) + clean;
        return;
    }
    // Starting at the header covers a section with no lines. With the header at 0, a key at 1, a
    // blank at 2 and the next section at 3, the new line goes in at 2 and the blank still
    // separates the sections.
    size_t last = header;
    for (size_t i = header + 1; i < m_vecLines.size(); ++i) {
        const LineKind kind = Parse(m_vecLines[i].text).kind;
        if (kind == LineKind::Section)
            break;
        if (kind != LineKind::Blank)
            last = i;
    }
    Insert(last + 1, std::string(key) + "=" + clean);
}

std::string IniFile::Text() const
{
    std::string text(m_bUtf8Mark ? kUtf8Mark : std::string_view());
    for (const Line& line : m_vecLines)
        text += line.text + line.end;
    return text;
}

bool IniFile::Write(const std::string& path) const
{
    struct stat old {};
    // The mode has to be read before Commit puts the new file in the old one's place.
    const bool keepMode = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    AtomicFile file(path);
    if (!file.IsOpen())
        return false;
    if (keepMode)
        (void)fchmod(fileno(file.Get()), old.st_mode & 07777);  // a failure leaves the usual mode
    const std::string text = Text();
    // A short write returns before Commit, so a partial text never replaces the settings.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file.Get()) != text.size())
        return false;
    return file.Commit();
}

}  // namespace platform
