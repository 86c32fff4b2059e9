/*
 * Turns stored variants and tags into the marker lines of a problem file and reads them back. On
 * the way in, ReadEntrySections draws lexemes through the caller's cursor, decodes each payload
 * and hands variant lines to ParseVariantText, which takes its moves one at a time from
 * ReadVariantMoveToken. On the way out, VariantsSectionText frames the lines of VariantToText with
 * markers, and TagsSectionText writes the tags. No state is kept between calls except the cursor
 * that the caller passes in.
 */
#include "problems/variant_sections.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "board/move_text.h"
#include "platform/code_page.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"
#include "problems/problem_file_lexer.h"
#include "problems/program_options.h"

namespace {

constexpr const char* kFileMainVariantName = "Main variant";

}  // namespace

void ParseVariantText(TProblemTexts& variant, const std::string& text, bool localise)
{
    TProblemTexts parsed;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    size_t movesAt = 0;
    // For "{A} e2-e4" the braces stand at 0 and 2, so the name is the one character at 1 and the
    // moves start at 3. Unless both braces are found, the name stays empty and the whole text is
    // read as moves.
    if (open != std::string::npos && close != std::string::npos) {
        // Here the length below would wrap to a huge count and substr would take all the rest as
        // the name.
        if (close < open)
            throw std::length_error("string too long");
        parsed.name = text.substr(open + 1, close - open - 1);
        if (localise && IsMainVariantName(parsed.name))
            parsed.name = MainVariantName(LanguageId);
        movesAt = close + 1;
    }

    const char* cursor = text.c_str() + movesAt;
    std::string token, comment;
    // Colours alternate by token, so one stray token would shift the side of every later move.
    for (bool white = true; ReadVariantMoveToken(cursor, token, comment); white = !white) {
        TVariantMove move;
        move.move = ParseFullMove(token, white);
        move.text = std::move(token);
        move.comment = std::move(comment);
        parsed.moves.push_back(std::move(move));
    }
    variant = std::move(parsed);
}

bool ReadVariantMoveToken(const char*& cursor, std::string& token, std::string& comment)
{
    const char* p = cursor;
    while (*p != 0 && *p != '\n' && !IsAsciiAlnum(*p))
        ++p;
    if (*p == 0 || *p == '\n')
        return false;
    const char* start = p;
    const char* space = std::strchr(p, ' ');
    const char* end = space ? space : p + std::strlen(p);
    // Only a bracket before the first space belongs to this token. The closing one is sought from
    // there on, so a comment may itself contain spaces.
    const char* bracket = static_cast<const char*>(std::memchr(p, '[', end - p));
    if (bracket) {
        token.assign(start, bracket);
        const char* closing = std::strchr(bracket + 1, ']');
        if (closing) {
            comment.assign(bracket + 1, closing);
            cursor = closing + 1;
        } else {
            // An unclosed comment takes all the remaining text, and the cursor lands on the
            // terminator, which ends the variant.
            comment.assign(bracket + 1);
            cursor = bracket + 1 + comment.size();
        }
    } else {
        token.assign(start, end);
        comment.clear();
        cursor = end;
    }
    return true;
}

std::string VariantToText(const TProblemTexts& variant, bool withComments, bool localise)
{
    const bool fileName = localise && (variant.name == MainVariantNames[0] || variant.name == MainVariantNames[2]);
    std::string text = "{" + (fileName ? std::string(kFileMainVariantName) : variant.name) + "}";
    for (const TVariantMove& move : variant.moves) {
        text += ' ';
        text += move.text;
        if (withComments && !move.comment.empty())
            text += "[" + move.comment + "]";
    }
    return text;
}

std::string VariantsSectionText(const TVariantMap& variants, bool localise)
{
    if (variants.empty())
        return std::string();
    std::string text = "//!VARIANTS\n";
    // The line carries the name held in the variant; the map key only sets the order.
    for (const auto& [name, variant] : variants)
        text += "//!" + VariantToText(variant, true, localise) + "\n";
    return text + "//!ENDVARIANTS\n";
}

std::string TagsSectionText(const TChessProblem& problem)
{
    if (problem.m_setTags.empty())
        return std::string();
    std::string text = "//#TAGS\n";
    for (const std::string& tag : problem.m_setTags)
        text += "//#" + tag + "\n";
    return text;
}

std::string DecodeKeptText(const std::string& raw, bool utf8)
{
    if (!utf8)
        return platform::LegacyToUtf8(raw, LegacyCodePage);
    if (!IsValidUtf8(raw))
        throw std::runtime_error("Invalid UTF-8 text.");
    return raw;
}

std::string ReadEntrySections(const char*& cursor, std::string lexeme, bool utf8, const TEntrySections& into)
{
    auto next = [&cursor] { return ReadLexem(cursor, true, true); };
    // Tags.
    if (lexeme == "//#TAGS") {
        // The section marker is not tested again, so a second "//#TAGS" line in here is stored as
        // the tag "TAGS".
        for (lexeme = next(); lexeme.starts_with("//#"); lexeme = next()) {
            const std::string tag = DecodeKeptText(lexeme.substr(3), utf8);
            into.tags.insert(tag);
            if (into.allTags)
                into.allTags->insert(tag);
        }
    }
    // Variants.
    if (lexeme == "//!VARIANTS") {
        // The end marker also begins with "//!", so without its own test it would be parsed as a
        // variant.
        for (lexeme = next(); lexeme.starts_with("//!") && lexeme != "//!ENDVARIANTS"; lexeme = next()) {
            TProblemTexts variant;
            ParseVariantText(variant, DecodeKeptText(lexeme.substr(3), utf8), true);
            // The key is the name after localisation: main variants named in two languages meet
            // under one key and the later one stays.
            const std::string name = variant.name;
            into.variants[name] = std::move(variant);
        }
        if (lexeme == "//!ENDVARIANTS")
            lexeme = next();
    }
    // Sort indications.
    if (lexeme.starts_with(kSortIndicationsPrefix)) {
        ParseSortIndicationsText(into.sortIndications, lexeme.substr(std::strlen(kSortIndicationsPrefix)));
        lexeme = next();
    }
    return lexeme;
}
