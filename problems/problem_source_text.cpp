/*
 * Turns a few pasted lines about a chess problem into a record, then applies that record to a
 * start board and its problem. ParseProblemSourceText tries each line against tests in a fixed
 * order: award, database reference (first line), stipulation, FEN, then year or authors. The first
 * test that accepts a line ends its turn, so a later line can overwrite what an earlier one set,
 * while author names add up. The kind of reference found in the first line also decides how later
 * lines are read as authors. ApplyProblemSourceRecord changes just what the record filled.
 */
#include "problems/problem_source_text.h"

#include <charconv>
// GCC 12 warns falsely inside <regex> (std::function moves in the automaton) when optimising.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "board/fen.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"

namespace {

struct TAwardPrefix {
    const char* prefix;
    int32_t place;
};
// A shared prize counts as its best place, so "2nd-4th Prize" gives 2. No entry is the beginning
// of another, so the order of the table does not affect the result.
constexpr TAwardPrefix kAwardPrefixes[] = {
    {"1st Prize", 1},
    {"1st Place", 1},
    {"1st-2nd Prize", 1},
    {"1st-3rd Prize", 1},
    {"1. Preis", 1},
    {"2nd Prize", 2},
    {"2nd Place", 2},
    {"2nd-3rd Prize", 2},
    {"2nd-4th Prize", 2},
    {"2. Preis", 2},
    {"3rd Prize", 3},
    {"3rd Place", 3},
    {"3rd-4th Prize", 3},
    {"3rd-5th Prize", 3},
    {"3. Preis", 3},
};
// Indexed by place - 1, so the place must be checked to be 1 to 3 first.
constexpr const char* kPrizeTags[] = {"1st prize", "2nd prize", "3rd prize"};

constexpr int32_t kFirstYear = 1000;
// Exclusive end: 2999 is still a year, 3000 is not.
constexpr int32_t kYearsEnd = 3000;

// `characters` is a set, cut from both ends in whatever order they stand. A text made of them
// alone gives an empty string.
std::string Trim(const std::string& text, const char* characters)
{
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// The leading decimal number at `at`; -1 when there is no digit there or the number overflows.
int64_t NumberAt(const std::string& text, size_t at)
{
    size_t end = at;
    while (end < text.size() && IsAsciiDigit(text[end]))
        ++end;
    if (end == at)
        return -1;
    int64_t value = 0;
    const auto [ptr, error] = std::from_chars(text.data() + at, text.data() + end, value);
    return error == std::errc() && ptr == text.data() + end ? value : -1;
}

// Counts the bytes that do not continue a UTF-8 sequence, so a two-byte letter counts once.
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

void AddAuthor(std::string& authors, const std::string& name)
{
    if (!authors.empty())
        authors += ", ";
    authors += name;
}

// Rule 5 of a line: a year, else authors. True when the line was recognised.
bool ReadYearOrAuthors(const std::string& line, bool pRecord, TProblemSourceRecord& record)
{
    int64_t c;
    // `c` is the byte where a year may start. A four-character line is tried at 0, because
    // FindYearCandidate needs a character before the digit and would miss a line that is just
    // "1987".
    if (CharacterCount(line) == 4 && (line[0] == '1' || line[0] == '2')) {
        c = 0;
    } else {
        const int64_t candidate = FindYearCandidate(line, 0);
        c = candidate < 0 ? -1 : candidate + 1;
    }
    while (c >= 0) {
        // The whole run of digits is read: "(1987/88)" gives 1987, while "(19871" gives 19871,
        // which is out of range, and the search goes on.
        const int64_t y = NumberAt(line, static_cast<size_t>(c));
        if (y >= kFirstYear && y < kYearsEnd) {
            record.year = static_cast<int32_t>(y);
            return true;
        }
        // The search restarts behind `c`, so each round moves forward and the loop ends.
        const int64_t candidate = FindYearCandidate(line, static_cast<size_t>(c) + 1);
        c = candidate < 0 ? -1 : candidate + 1;
    }

    if (pRecord) {
        const bool digit = line.find_first_of("0123456789") != std::string::npos;
        // After a "P" reference a line with a blank and no digit is taken as authors just as it
        // stands, without swapping names.
        if (line.find(' ') != std::string::npos && !digit) {
            AddAuthor(record.authors, line);
            return true;
        }
        return false;
    }
    if (line.find(", ") == std::string::npos)
        return false;
    std::vector<std::string> pieces;
    SplitWideString(line, ',', pieces);
    // Two pieces mean one surname and its forenames: "Doe, Jane" becomes "Jane Doe". A list with
    // more commas is refused.
    if (pieces.size() != 2)
        return false;
    for (std::string& piece : pieces)
        piece = Trim(piece, " ");
    if ((!pieces[0].empty() && IsAsciiDigit(pieces[0][0])) || (!pieces[1].empty() && IsAsciiDigit(pieces[1][0])))
        return false;
    // Surname, comma, forenames becomes forenames, blank, surname.
    AddAuthor(record.authors, pieces[1] + " " + pieces[0]);
    return true;
}

}  // namespace

TProblemSourceRecord ParseProblemSourceText(const std::string& text)
{
    TProblemSourceRecord record;
    std::vector<std::string> lines;
    SplitWideString(text, '\n', lines);
    // Can become true on the first line alone and then holds for all later lines.
    bool pRecord = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Besides blanks this drops the CR of a CR LF line end and any ">" at either end of the
        // line.
        const std::string line = Trim(lines[i], "\r \t>");
        // Award.
        bool award = false;
        for (const TAwardPrefix& entry : kAwardPrefixes) {
            if (HasPrefix(line, entry.prefix)) {
                record.place = entry.place;
                award = true;
                break;
            }
        }
        if (award) {
            record.found = true;
            // The rest of an award line is not looked at: "2nd Prize 1987" sets the place but no
            // year.
            continue;
        }
        // The database reference of the first line.
        if (i == 0) {
            // A first line whose last word is a bare number ends here too: "1987" gives "Y1987"
            // and is not tried as a year.
            const std::string code = SourceCodeFromFirstLine(line);
            if (!code.empty()) {
                record.sourceCode = code;
                record.found = true;
                pRecord = code[0] == 'P';
                continue;
            }
        }
        // Stipulation; a number out of range, or one that overflows, is none.
        if (HasPrefix(line, "#")) {
            // A refused number does not end the line's turn; it still goes on to the FEN and year
            // tests.
            const int64_t n = NumberAt(line, 1);
            if (n >= 1 && n <= kMaxSourceMoves) {
                record.moves = static_cast<int32_t>(n);
                record.found = true;
                continue;
            }
        }
        // FEN.
        if (LooksLikeFenPlacement(line)) {
            // This test has to stand before the year test: a rank such as "/1111k3" inside a
            // placement would otherwise be read as the year 1111.
            record.fen = line;
            record.found = true;
            continue;
        }
        // Year or authors.
        if (ReadYearOrAuthors(line, pRecord, record))
            record.found = true;
    }
    return record;
}

void ApplyProblemSourceRecord(TChessboard& start, const TProblemSourceRecord& record)
{
    TChessProblem* problem = start.problem;
    // The number of moves.
    if (record.moves >= 1 && record.moves <= kMaxSourceMoves) {
        // The last move needs no reply, so 3 moves make 5 half-moves and the limit of 300 makes
        // 599.
        const auto halfMoves = static_cast<uint16_t>(2 * record.moves - 1);
        if (problem)
            problem->SetMateMoves(record.moves);
        start.taskHalfMoves = halfMoves;
        start.halfMovesLeft = halfMoves;
    }
    if (problem) {
        // The description from authors, year and source.
        if (!record.authors.empty() || record.year != 0 || !record.sourceCode.empty()) {
            // The new description replaces the old one as a whole, in the form "Jane Doe, 1987,
            // P123"; absent parts leave no stray comma.
            std::string description = record.authors;
            if (record.year != 0)
                description += (description.empty() ? "" : ", ") + std::to_string(record.year);
            if (!record.sourceCode.empty())
                description += (description.empty() ? "" : ", ") + record.sourceCode;
            problem->m_wsDescription = description;
        }
        // The prize tag.
        if (record.place >= 1 && record.place <= 3)
            problem->m_setTags.insert(kPrizeTags[record.place - 1]);
    }
    // A FEN the reader refuses leaves the board as it is.
    if (!record.fen.empty()) {
        // ParseFEN needs both flags as outputs; their values are not used here.
        bool castlingMismatch = false, enPassantGiven = false;
        ParseFEN(start, record.fen, castlingMismatch, enPassantGiven);
    }
}

std::string SourceCodeFromFirstLine(const std::string& line)
{
    std::vector<std::string> words;
    SplitWideString(line, ' ', words);
    if (words.empty())
        return std::string();
    const std::string& w = words.back();
    const size_t p = HasPrefix(w, "P") ? 1 : 0;
    // Refuses a lone "P" and an empty last word, which would otherwise pass the digit loop
    // unchecked.
    if (w.size() <= p)
        return std::string();
    for (size_t i = p; i < w.size(); ++i)
        if (!IsAsciiDigit(w[i]))
            return std::string();
    return p == 1 ? w : "Y" + w;
}

bool LooksLikeFenPlacement(const std::string& line)
{
    // Example: "4k3/8/8/8/8/8/8/4K3" has 7 slashes, 2 letters and digits adding up to 62, together
    // 64 squares. The sum is taken over the whole board, not rank by rank.
    int slashes = 0, letters = 0, whiteKings = 0, blackKings = 0, digits = 0;
    for (const char c : line) {
        if (c == '/') {
            ++slashes;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            ++letters;
            whiteKings += c == 'K' ? 1 : 0;
            blackKings += c == 'k' ? 1 : 0;
        } else if (c >= '1' && c <= '9') {
            digits += c - '0';
        } else {
            break;
        }
    }
    return slashes == 7 && whiteKings == 1 && blackKings == 1 && letters + digits == 64;
}

int64_t FindYearCandidate(const std::string& line, size_t start)
{
    // Built once, on the first call. Inside the brackets "|" is an ordinary character, not an
    // alternative.
    static const std::regex kCandidate(R"([\s|\t|\(\/][1|2])", std::regex::ECMAScript);
    if (start >= line.size())
        return -1;
    std::smatch match;
    if (!std::regex_search(line.cbegin() + static_cast<std::ptrdiff_t>(start), line.cend(), match, kCandidate))
        return -1;
    // The match position counts from `start`, so `start` is added to get a position in the whole
    // line.
    return static_cast<int64_t>(start) + match.position(0);
}

void SplitWideString(const std::string& text, char separator, std::vector<std::string>& pieces)
{
    // New pieces are appended; `pieces` is not cleared first. Example with a comma: "a,,b," adds
    // "a", "" and "b".
    size_t begin = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, begin)) {
        pieces.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
    if (begin < text.size())
        pieces.push_back(text.substr(begin));
}
