// Every text that the program shows in a message box or the status line has a Polish and a
// Ukrainian wording. The program builds these texts in English; the test reads the sources, takes
// the string literals handed to the prompts and to the status line (directly, through the named
// constants and text-building functions they use, or through a local text variable of the same
// file), and checks that the table of the shown texts covers each of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/message_texts.h"

namespace shown_texts {
namespace {

namespace fs = std::filesystem;

// The routines that show a text: the prompts of the core and of the window, their local
// wrappers, and the status line.
const std::set<std::string> kShowingCalls = {"Ask", "Notify", "TellProgram", "AskProgram", "NotifyProgram",
    "SetStatusText", "SetStatus", "Tell", "Inform", "ShowWarning", "ShowErrorText"};
// A call that picks its wording by language in place has all three.
const std::set<std::string> kInPlaceChoice = {"ByLanguage", "TextForLanguage"};

// Texts shown as they are in every language: names, and texts that exist in one language only.
const std::set<std::string> kOneLanguageTexts = {
    "Not enough memory",
    "Max. mate in the partially generated file is #",
    "Improper value in multithreading levels option: value truncated/adjusted",
    "IsMateDoubtful",
    "Unknown figure letter: ",
    "Brak danych o tej pozycji",
    " (indeks tej pozycji: ",
    "Odczyt danych prekalkulowanych dla tego typu pozycji...",
    // Why a mirrored run is not made: RegressionTest.log's lines are English in every language (the
    // scan reaches them through the copy the test shows).
    "the position has castling possibilities",
    "a stored variant holds a castling move",
    // File names and keys that the texts are built with.
    "./tmp",
    ".cpx",
    "chess",
    "_pass2.txt",
};
// Words that stay as they are in every language: option and file names, labels of figures, the
// keywords of a problem's text in a .cp file, the fields of a register entry.
const std::set<std::string> kNames = {"FEN", "UTF", "ini", "log", "txt", "lichess", "Nalimov", "RegressionTest",
    "AskForGlobalRegisterRecompression", "UseDataPackedForRandomAccess", "PrecalcFailures", "AllocCount", "LastAccess",
    "max", "Description", "VARIANTS", "ENDVARIANTS", "nMoves", "MovesMate", "MovesNoMate", "bThereIsMate"};

// The sources whose thrown messages the boxes show: the readers of the user's positions, moves
// and files, the window's own code, and the solve's refusal of a task. (The EPD reader serves the
// benchmarks only.)
bool IsReader(const std::string& path)
{
    for (const char* folder : {"problems/", "board/", "gui/"})
        if (path.rfind(folder, 0) == 0)
            return path != "problems/epd.cpp";
    return path == "solve/solve_driver.cpp";
}

struct TSource {
    std::string path;
    std::string code;  // comments blanked, line breaks kept
};

// The text with its comments replaced by blanks; strings and characters stay.
std::string WithoutComments(const std::string& text)
{
    std::string out = text;
    size_t i = 0;
    while (i < out.size()) {
        const char c = out[i];
        if (c == '"' || c == '\'') {
            for (++i; i < out.size() && out[i] != c; ++i)
                if (out[i] == '\\')
                    ++i;
            ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            for (; i + 1 < out.size() && !(out[i] == '*' && out[i + 1] == '/'); ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            if (i + 1 < out.size())
                out[i] = out[i + 1] = ' ';
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

// The end of the string or character literal that starts at `at`.
size_t LiteralEnd(const std::string& code, size_t at)
{
    const char quote = code[at];
    size_t i = at + 1;
    for (; i < code.size() && code[i] != quote; ++i)
        if (code[i] == '\\')
            ++i;
    return i + 1;
}

// The position after the bracket that closes the one opened just before `at`.
size_t ClosingBracket(const std::string& code, size_t at)
{
    int depth = 1;
    size_t i = at;
    while (i < code.size() && depth > 0) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            i = LiteralEnd(code, i);
            continue;
        }
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if (c == ')' || c == '}' || c == ']')
            --depth;
        ++i;
    }
    return i;
}

// The position of the next ';' outside literals.
size_t StatementEnd(const std::string& code, size_t at)
{
    size_t i = at;
    while (i < code.size() && code[i] != ';') {
        if (code[i] == '"' || code[i] == '\'')
            i = LiteralEnd(code, i);
        else
            ++i;
    }
    return i;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string literals of code[from, to), adjacent ones joined, escapes read.
std::vector<std::string> Literals(const std::string& code, size_t from, size_t to)
{
    std::vector<std::string> literals;
    bool joinNext = false;
    size_t i = from;
    while (i < to) {
        const char c = code[i];
        if (c == '\'') {
            i = LiteralEnd(code, i);
            joinNext = false;
            continue;
        }
        if (c != '"') {
            if (!std::isspace(static_cast<unsigned char>(c)))
                joinNext = false;
            ++i;
            continue;
        }
        const size_t end = LiteralEnd(code, i);
        std::string text;
        for (size_t j = i + 1; j + 1 < end; ++j) {
            if (code[j] == '\\' && j + 2 < end) {
                const char escaped = code[++j];
                text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                text += code[j];
            }
        }
        if (joinNext && !literals.empty())
            literals.back() += text;
        else
            literals.push_back(text);
        joinNext = true;
        i = end;
    }
    return literals;
}

// The identifiers of code[from, to) outside literals.
std::set<std::string> Identifiers(const std::string& code, size_t from, size_t to)
{
    std::set<std::string> names;
    size_t i = from;
    while (i < to) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            i = LiteralEnd(code, i);
        } else if (IsWordChar(c) && !std::isdigit(static_cast<unsigned char>(c)) &&
            (i == 0 || !IsWordChar(code[i - 1]))) {
            size_t end = i;
            while (end < to && IsWordChar(code[end]))
                ++end;
            names.insert(code.substr(i, end - i));
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

bool NamesAny(const std::set<std::string>& names, const std::set<std::string>& wanted)
{
    for (const std::string& name : names)
        if (wanted.count(name))
            return true;
    return false;
}

// Each place where `word` stands as a whole identifier, outside literals.
std::vector<size_t> Occurrences(const std::string& code, const std::string& word)
{
    std::vector<size_t> places;
    size_t i = 0;
    while (i < code.size()) {
        if (code[i] == '"' || code[i] == '\'') {
            i = LiteralEnd(code, i);
            continue;
        }
        if (code.compare(i, word.size(), word) == 0 && (i == 0 || !IsWordChar(code[i - 1])) &&
            (i + word.size() >= code.size() || !IsWordChar(code[i + word.size()]))) {
            places.push_back(i);
            i += word.size();
            continue;
        }
        ++i;
    }
    return places;
}

size_t SkipBlanks(const std::string& code, size_t at)
{
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    return at;
}

int LineOf(const std::string& code, size_t at)
{
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

struct TShownGroup {
    std::string place;  // file:line
    std::vector<std::string> literals;
};

class TShownTextScan {
public:
    explicit TShownTextScan(std::vector<TSource> sources) : m_sources(std::move(sources)) {}

    std::vector<TShownGroup> Groups()
    {
        for (const TSource& source : m_sources) {
            for (const std::string& call : kShowingCalls)
                for (const size_t at : Occurrences(source.code, call))
                    AddCall(source, at + call.size());
            if (!IsReader(source.path))
                continue;
            const std::string& code = source.code;
            for (const size_t at : Occurrences(code, "throw")) {
                size_t type = SkipBlanks(code, at + 5);
                while (type < code.size() && (IsWordChar(code[type]) || code[type] == ':'))
                    ++type;
                AddCall(source, type);
            }
        }
        ResolveNamedTexts();
        return m_groups;
    }

private:
    // The literals of a constant's value or a function's body, unless it chooses by language.
    void AddValue(const TSource& source, size_t from, size_t to)
    {
        if (!NamesAny(Identifiers(source.code, from, to), kInPlaceChoice))
            Add(source, from, to);
    }

    void Add(const TSource& source, size_t from, size_t to)
    {
        std::vector<std::string> literals = Literals(source.code, from, to);
        if (!literals.empty())
            m_groups.push_back({source.path + ":" + std::to_string(LineOf(source.code, from)), std::move(literals)});
    }

    void AddCall(const TSource& source, size_t afterName)
    {
        const std::string& code = source.code;
        const size_t open = SkipBlanks(code, afterName);
        if (open < code.size() && code[open] == '(')
            AddExpression(source, open + 1, ClosingBracket(code, open + 1), true);
    }

    // The literals of an expression that gives a shown text, and the texts of the local variables
    // it uses; the constants and functions it names (a variable's value: the functions named
    // "...Text") are read once all calls are found.
    void AddExpression(const TSource& source, size_t from, size_t to, bool call = false)
    {
        const std::set<std::string> names = Identifiers(source.code, from, to);
        if (NamesAny(names, kInPlaceChoice))
            return;
        Add(source, from, to);
        for (const std::string& name : names) {
            if (std::islower(static_cast<unsigned char>(name[0])))
                AddAssignments(source, name);
            else if (call || name.ends_with("Text"))
                m_named.insert(name);
        }
    }

    // The values given to a local text variable of the call's file, and to the variables those
    // values are built from.
    void AddAssignments(const TSource& source, const std::string& name)
    {
        if (!m_assigned.insert(source.path + " " + name).second)
            return;
        const std::string& code = source.code;
        for (const size_t at : Occurrences(code, name)) {
            size_t i = SkipBlanks(code, at + name.size());
            if (i < code.size() && code[i] == '+')
                ++i;
            if (i + 1 < code.size() && code[i] == '=' && code[i + 1] != '=')
                AddExpression(source, i + 1, StatementEnd(code, i + 1));
        }
    }

    // The named constants and the text-building functions the calls use, in any file.
    void ResolveNamedTexts()
    {
        for (const TSource& source : m_sources) {
            const std::string& code = source.code;
            for (const std::string& name : m_named) {
                for (const size_t at : Occurrences(code, name)) {
                    size_t i = SkipBlanks(code, at + name.size());
                    if (code.compare(i, 2, "[]") == 0)
                        i = SkipBlanks(code, i + 2);
                    if (i >= code.size())
                        continue;
                    const bool constant =
                        name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1]));
                    if (constant && code[i] == '=' && code[i + 1] != '=') {
                        AddValue(source, i + 1, StatementEnd(code, i + 1));
                    } else if (constant && code[i] == '{') {
                        AddValue(source, i + 1, ClosingBracket(code, i + 1));
                    } else if (!constant && code[i] == '(' && ReturnsText(code, at)) {
                        size_t body = SkipBlanks(code, ClosingBracket(code, i + 1));
                        if (code.compare(body, 5, "const") == 0)
                            body = SkipBlanks(code, body + 5);
                        if (body < code.size() && code[body] == '{')
                            AddValue(source, body + 1, ClosingBracket(code, body + 1));
                    }
                }
            }
        }
    }

    // A function definition that gives a text starts its line with the text's type.
    static bool ReturnsText(const std::string& code, size_t name)
    {
        const size_t line = code.rfind('\n', name) + 1;
        const std::string head = code.substr(line, name - line);
        return head == "std::string " || head == "const char* " || head == "QString ";
    }

    std::vector<TSource> m_sources;
    std::vector<TShownGroup> m_groups;
    std::set<std::string> m_named;
    std::set<std::string> m_assigned;  // "file name" of the variables already followed
};

// The program's sources: every .cpp file of the tree but the tests, the benchmarks and the tools.
std::vector<TSource> ProgramSources(const fs::path& root)
{
    const std::set<std::string> skipped = {"tests", "bench", "tools", "build", "app"};
    std::vector<TSource> sources;
    for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory() || name.empty() || name[0] == '.' || skipped.count(name) ||
            name.rfind("build", 0) == 0)
            continue;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder.path())) {
            if (!file.is_regular_file() || file.path().extension() != ".cpp")
                continue;
            std::ifstream in(file.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            sources.push_back({fs::relative(file.path(), root).string(), WithoutComments(text.str())});
        }
    }
    return sources;
}

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 127)
            return false;
    return true;
}

// The English words the table leaves in `text`.
std::string UncoveredWords(const std::string& text)
{
    const std::string rest = UncoveredMessageText(text);
    std::string words;
    size_t i = 0;
    while (i < rest.size()) {
        size_t end = i;
        while (end < rest.size() && std::isalpha(static_cast<unsigned char>(rest[end])))
            ++end;
        if (end - i >= 3 && !kNames.count(rest.substr(i, end - i))) {
            if (!words.empty())
                words += ' ';
            words += rest.substr(i, end - i);
        }
        i = end == i ? i + 1 : end;
    }
    return words;
}

}  // namespace
}  // namespace shown_texts

TEST(LocalMessageText, EveryTextTheProgramShowsHasAnEntry)
{
    using namespace shown_texts;
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    ASSERT_TRUE(fs::exists(root / "gui" / "message_texts.cpp")) << root;
    TShownTextScan scan(ProgramSources(root));
    const std::vector<TShownGroup> groups = scan.Groups();
    // The scan finds the texts of the window and of the core.
    ASSERT_GT(groups.size(), 100u);
    std::set<std::string> missing;
    for (const TShownGroup& group : groups) {
        bool inPlace = false;
        for (const std::string& literal : group.literals)
            inPlace = inPlace || !IsAscii(literal);
        if (inPlace)
            continue;  // a text of one language, or one chosen by language where it is built
        for (const std::string& literal : group.literals) {
            if (kOneLanguageTexts.count(literal))
                continue;
            if (const std::string words = UncoveredWords(literal); !words.empty())
                missing.insert(group.place + ": \"" + literal + "\" (" + words + ")");
        }
    }
    std::string report;
    for (const std::string& line : missing)
        report += "\n  " + line;
    EXPECT_EQ(report, "");
}

// The scan's own check: a text without an entry is found.
TEST(LocalMessageText, AShownTextWithoutAnEntryIsFound)
{
    using namespace shown_texts;
    TShownTextScan scan({{"planted.cpp",
        WithoutComments("constexpr const char* kPlanted = \"A planted \" \"sentence\";\n"
                        "void F() { Ask(\"Question\", kPlanted, icon, buttons); // Ask(\"Commented out\")\n"
                        "std::string text = \"Another \" + n; text += \" planted text\"; SetStatusText(text); }\n")}});
    std::vector<std::string> found;
    for (const TShownGroup& group : scan.Groups())
        for (const std::string& literal : group.literals)
            if (!UncoveredWords(literal).empty())
                found.push_back(literal);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{" planted text", "A planted sentence", "Another "}));
}
