/*
 * Cuts problem text into lexemes for the parsers. NextLexem does the scanning: one loop passes
 * over blanks and comments until it can hand back an identifier, a special line or a single byte.
 * ReadLexem trims that result and ReadIdentifier checks it, while ReadWord and ReadToken scan the
 * bytes themselves and know no comments. Nothing is kept between calls but the caller's cursor, so
 * each read starts where the last one left it. The splitting and removing helpers work on strings
 * already read.
 */
#include "problems/problem_file_lexer.h"

#include <cstring>
#include <stdexcept>

#include "platform/text_utils.h"

namespace {

constexpr const char* kUnexpectedEnd = "Unexpected end of file.";
constexpr const char* kUnclosedComment = "Unexpected end of file before comment closed.";
constexpr const char* kSortIndicationsLine = "//@SortIndications";

// "^" and "_" continue an identifier but cannot start one, as NextLexem tests the first byte for a
// letter or digit: "4^2" is one lexeme, "^2" gives "^" and then "2".
bool IsIdentifierChar(char c) { return IsAsciiAlnum(c) || c == '^' || c == '_'; }

bool StartsWithIgnoringCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (*text == 0 || LowerAscii(*text) != LowerAscii(*prefix))
            return false;
    return true;
}

}  // namespace

bool IsLexBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '\xA0'; }

std::string NextLexem(const char*& cursor, bool throwAtEnd, bool specialLines)
{
    // Scanning runs on a copy. When the text ends without a throw, the cursor stays before the
    // trailing blanks and comments, and a repeated call gives the empty lexeme again.
    const char* p = cursor;
    for (;;) {
        // Blanks and the end of the text.
        while (IsLexBlank(*p))
            ++p;
        if (*p == 0) {
            if (throwAtEnd)
                throw std::runtime_error(kUnexpectedEnd);
            return std::string();
        }

        // An identifier.
        if (IsAsciiAlnum(*p)) {
            const char* start = p;
            while (IsIdentifierChar(*p))
                ++p;
            cursor = p;
            return std::string(start, p);
        }

        if (*p != '/') {
            // Any other byte.
            cursor = p + 1;
            return std::string(1, *p);
        }

        // A block comment; the closing "*/" may share the opening star.
        if (p[1] == '*') {
            const char* close = std::strstr(p + 1, "*/");
            if (!close) {
                if (throwAtEnd)
                    throw std::runtime_error(kUnclosedComment);
                return std::string();
            }
            p = close + 2;
            continue;
        }

        // A lone slash is never skipped.
        if (p[1] != '/')
            throw std::runtime_error("Unexpected lexem (slash).");

        // A line comment or a special line.
        const char* lineFeed = std::strchr(p, '\n');
        if (specialLines && (p[2] == '!' || p[2] == '#' || p[2] == '@')) {
            if (p[2] != '@' || StartsWithIgnoringCase(p, kSortIndicationsLine)) {
                // A special line may end the text without a line feed; the cursor then rests on
                // the NUL.
                if (!lineFeed) {
                    cursor = p + std::strlen(p);
                    return std::string(p);
                }
                cursor = lineFeed + 1;
                return std::string(p, lineFeed);
            }
            // Another "//@" line is skipped like a comment; the next line is read.
            p = lineFeed ? lineFeed + 1 : p + std::strlen(p);
            continue;
        }
        // Unlike a special line, an ordinary comment needs its line feed: at the end of the text
        // it counts as unclosed.
        if (!lineFeed) {
            if (throwAtEnd)
                throw std::runtime_error(kUnclosedComment);
            return std::string();
        }
        p = lineFeed + 1;
    }
}

std::string ReadLexem(const char*& cursor, bool throwAtEnd, bool specialLines)
{
    std::string lexeme = NextLexem(cursor, throwAtEnd, specialLines);
    // Only a special line can hold a carriage return, since elsewhere it is a blank. The cursor is
    // already past the line, so whatever follows the return is dropped.
    const size_t cr = lexeme.find('\r');
    if (cr != std::string::npos)
        lexeme.resize(cr);
    return lexeme;
}

std::string ReadIdentifier(const char*& cursor)
{
    // The copy keeps a lexeme of the wrong kind unread when the check throws.
    const char* p = cursor;
    const std::string lexeme = ReadLexem(p, true, false);
    if (lexeme.empty() || !IsAsciiAlnum(lexeme[0]))
        throw std::runtime_error("Alphanumeric identifier expected. Found: " + QuotedInput(lexeme));
    cursor = p;
    return lexeme;
}

std::string ReadWord(const char*& cursor)
{
    // The slash belongs to the word, so "1/2" comes back whole, where NextLexem would give "1" and
    // then throw at the slash.
    auto isWordChar = [](char c) { return IsAsciiAlnum(c) || c == '/'; };
    const char* p = cursor;
    while (IsLexBlank(*p))
        ++p;
    if (*p == 0)
        throw std::runtime_error(kUnexpectedEnd);
    const char* start = p;
    while (isWordChar(*p))
        ++p;
    std::string word(start, p);
    while (IsLexBlank(*p))
        ++p;
    cursor = p;
    if (*p == 0)
        throw std::runtime_error(kUnexpectedEnd);
    return word;
}

// Never throws: at a line feed or the end it returns an empty token and does not step over that
// byte, so a loop over lines must pass the line feed itself.
std::string ReadToken(const char*& cursor)
{
    const char* p = cursor;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    while (*p != 0 && *p != ' ' && *p != '\t' && *p != '\n')
        ++p;
    cursor = p;
    return std::string(start, p);
}

bool IsClosingBracketNext(const char* cursor)
{
    while (*cursor == '\t' || *cursor == '\n' || *cursor == ' ')
        ++cursor;
    return *cursor == '}';
}

// Neighbouring spaces give empty pieces: "a  b " becomes "a", "", "b". An empty text gives no
// pieces.
std::vector<std::string> SplitAtSpaces(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', start)) {
        pieces.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

// "a,b," split at the comma becomes "a", "b", "", and an empty text gives one empty piece, so
// there is one piece more than there are separators.
std::vector<std::string> SplitAtChar(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

void RemoveCharFromWideString(std::string& text, char32_t c)
{
    const std::string unit = Utf8Encode(c);
    // The search resumes at the erased position, because the next occurrence may have moved there.
    for (size_t at = text.find(unit); at != std::string::npos; at = text.find(unit, at))
        text.erase(at, unit.size());
}
