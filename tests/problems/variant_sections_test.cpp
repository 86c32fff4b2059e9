/*
 * Runs one table of tag, variant and sort-indication sections through three readers: the section
 * reader itself, the problem-file reader and the reader of pasted text. Each result is reduced to
 * the same plain structure, so whole reads can be compared at once, failures included. The
 * remaining tests cover the text of a single variant, its dependence on the chosen language, and
 * the writing of sections. Program-wide settings are changed only through scopes that put the old
 * value back.
 */
#include "problems/variant_sections.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "error_of.h"
#include "problems/chess_problem.h"
#include "problems/problem_file.h"
#include "problems/problem_file_lexer.h"
#include "problems/problem_text.h"
#include "problems/program_options.h"
#include "support/test_position.h"
#include "value_scope.h"

namespace {

// The main variant's name under LanguageId 0, spelled as UTF-8 bytes.
constexpr const char* kPolishMain = "Wariant g\xC5\x82\xC3\xB3wny";
constexpr const char* kMainText = "{Main variant} e2-e4 e7-e5[the only defence] Ng1-f3";

// What the sections of one entry gave.
struct TSectionsRead {
    // Copied from a set, so expected tags must be listed sorted and without repeats.
    std::vector<std::string> tags;
    std::vector<std::string> variants;  // each as VariantToText writes it, in name order
    std::string sortIndications;        // as SortIndicationsMapToText writes them
    std::string next;                   // the lexeme after the sections
    std::string error;                  // the message of a failed read, else empty

    // Compares all five fields, so a row must also state what was read before an error.
    bool operator==(const TSectionsRead&) const = default;
};

// GoogleTest finds this function through the argument's namespace and uses it to show a failed
// comparison as readable text.
void PrintTo(const TSectionsRead& read, std::ostream* out)
{
    *out << "tags {";
    for (const std::string& tag : read.tags)
        *out << " \"" << tag << "\"";
    *out << " } variants {";
    for (const std::string& variant : read.variants)
        *out << " \"" << variant << "\"";
    *out << " } sort \"" << read.sortIndications << "\" next \"" << read.next << "\" error \"" << read.error << "\"";
}

TSectionsRead SectionsOf(const std::set<std::string>& tags, const TVariantMap& variants,
    const TSortIndicationMap& sortIndications)
{
    TSectionsRead read;
    read.tags.assign(tags.begin(), tags.end());
    // Iterating the map gives the variants in key order, whatever their order in the text.
    for (const auto& [name, variant] : variants)
        read.variants.push_back(VariantToText(variant, true, false));
    // The flags above keep the bracketed comments and write the name as stored, not turned back
    // into English.
    read.sortIndications = SortIndicationsMapToText(sortIndications);
    return read;
}

// ReadEntrySections on `text` (the sections and the body's "{"), its first lexeme read as the
// entry readers read it.
TSectionsRead ReadSectionsText(const std::string& text, bool utf8, std::set<std::string>* allTags = nullptr)
{
    // These containers live outside the lambda, so whatever was stored before an exception is
    // still there to be compared.
    std::set<std::string> tags;
    TVariantMap variants;
    TSortIndicationMap sortIndications;
    const char* cursor = text.c_str();
    std::string next;
    const std::string error = ErrorOf([&] {
        // The caller reads the first lexeme and hands it over; the section reader returns the
        // first lexeme that it does not take. If it throws, the assignment does not happen and
        // next stays empty.
        next =
            ReadEntrySections(cursor, ReadLexem(cursor, true, true), utf8, {tags, variants, sortIndications, allTags});
    });
    TSectionsRead read = SectionsOf(tags, variants, sortIndications);
    read.next = next;
    read.error = error;
    return read;
}

// Completes the "{" at the end of a row's text, so that the same rows can serve as whole entries.
constexpr const char* kSectionsBody = " W: Ke1 B: Ke8 }";
// The variant parser's error for a name whose "}" stands before its "{".
constexpr const char* kVariantLengthError = "string too long";

// The entry "1 #2", the sections and a body, read by the problem-file reader (UTF-8).
TSectionsRead ReadSectionsAsFileEntry(const std::string& sections)
{
    TChessProblem problem;
    TDefaultsMap defaults;
    const std::string text = "1 #2\n" + sections + kSectionsBody;
    std::string error;
    try {
        // length_error derives from std::exception, so its handler has to come first; otherwise
        // the prefix would not be added.
        ParseProblemFileEntry(problem, text.c_str(), true, defaults);
    } catch (const std::length_error& e) {
        // The file reader passes a variant's length error on; a paste wraps it so.
        error = std::string("Invalid variant: ") + e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    const std::string context = "Error parsing problem 1: ";
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix. The file reader names the problem in front of its message; removing that lets the
    // rest be compared with the paste's message.
    if (error.rfind(context, 0) == 0)
        error.erase(0, context.size());
    TSectionsRead read = SectionsOf(problem.m_setTags, problem.m_mapLanguageTexts, problem.m_sortIndications);
    read.error = error;
    return read;
}

// The text "#2", the sections and a body, pasted into a problem.
TSectionsRead ReadSectionsAsPastedText(const std::string& sections)
{
    TChessProblem problem;
    const std::string text = "#2\n" + sections + kSectionsBody;
    // Parsing is given the start board, yet tags, variants and sort indications arrive in the
    // problem that owns it, where they are collected below.
    const std::string error = ErrorOf([&] { ParseProblemText(*problem.m_pStartBoard, text); });
    TSectionsRead read = SectionsOf(problem.m_setTags, problem.m_mapLanguageTexts, problem.m_sortIndications);
    read.error = error;
    return read;
}

struct TSectionsCase {
    const char* name;
    const char* text;  // the sections, then the body's "{"
    // For a row that stops early, next holds the refused lexeme, and the sections read before it
    // are still expected.
    TSectionsRead expected;
};

// The sections' syntax, UTF-8 text. A row whose sections end before something other than "{"
// leaves the entry to refuse it.
const TSectionsCase kSectionsCases[] = {
    {"None", "{", {{}, {}, "", "{", ""}},
    {"AllThreeInOrder",
        "//#TAGS\n//#two words\n//#b\n//!VARIANTS\n//!{Try} d2-d4[c]\n//!ENDVARIANTS\n"
        "//@SortIndications: 1.Qd1-d8+; 2.:e5\n{",
        {{"b", "two words"}, {"{Try} d2-d4[c]"}, "1.Qd1-d8+; 2.:e5", "{", ""}},
    {"EmptyTagsSection", "//#TAGS\n{", {{}, {}, "", "{", ""}},
    {"RepeatedTagAndMarkerAreTags", "//#TAGS\n//#a\n//#a\n//#TAGS\n//#\n{", {{"", "TAGS", "a"}, {}, "", "{", ""}},
    {"VariantsWithoutTheirEnd", "//!VARIANTS\n//!{Try} d2-d4\n{", {{}, {"{Try} d2-d4"}, "", "{", ""}},
    {"VariantsEndAtTheSortLine", "//!VARIANTS\n//!{Try} d2-d4\n//@SortIndications: 1.Qd1-d8\n{",
        {{}, {"{Try} d2-d4"}, "1.Qd1-d8", "{", ""}},
    {"LaterVariantOfANameReplaces", "//!VARIANTS\n//!{Try} d2-d4\n//!{Try} e2-e4 e7-e5\n//!ENDVARIANTS\n{",
        {{}, {"{Try} e2-e4 e7-e5"}, "", "{", ""}},
    {"EmptyVariantsSection", "//!VARIANTS\n//!ENDVARIANTS\n{", {{}, {}, "", "{", ""}},
    {"CommentsAndLineEndsBetween", "//#TAGS\r\n// a remark\r\n//#a\r\n/* block */ //!VARIANTS\r\n//!{Try} d2-d4\r\n{",
        {{"a"}, {"{Try} d2-d4"}, "", "{", ""}},
    {"TagsAfterVariantsAreNoSection", "//!VARIANTS\n//!ENDVARIANTS\n//#TAGS\n//#late\n{", {{}, {}, "", "//#TAGS", ""}},
    {"TagsAfterTheSortLineAreNoSection", "//@SortIndications: 1.Qd1-d8\n//#TAGS\n{",
        {{}, {}, "1.Qd1-d8", "//#TAGS", ""}},
    {"VariantsEndWithoutTheirStart", "//#TAGS\n//#a\n//!ENDVARIANTS\n{", {{"a"}, {}, "", "//!ENDVARIANTS", ""}},
    {"SecondSortLine", "//@SortIndications: 1.Qd1-d8\n//@SortIndications: 1.Qd1-d7\n{",
        {{}, {}, "1.Qd1-d8", "//@SortIndications: 1.Qd1-d7", ""}},
    {"InvalidUtf8Tag", "//#TAGS\n//#a\n//#b\xC3\n{", {{"a"}, {}, "", "", "Invalid UTF-8 text."}},
    {"InvalidUtf8Variant", "//!VARIANTS\n//!{T\xC3} d2-d4\n{", {{}, {}, "", "", "Invalid UTF-8 text."}},
    {"BadVariantMove", "//!VARIANTS\n//!{Try} d2-d4\n//!{Bad} z9-z9\n{",
        {{}, {"{Try} d2-d4"}, "", "", "Improper full description of move"}},
    {"VariantNameClosedBeforeItOpens", "//!VARIANTS\n//!}Try{ d2-d4\n{", {{}, {}, "", "", kVariantLengthError}},
    {"BadSortIndication", "//@SortIndications: 1.Xd1-d8\n{", {{}, {}, "", "", "Unknown figure letter: X"}},
};

}  // namespace

// The order is tags, variants, sort indications, and each section may be absent. A marker that
// comes too late or twice is not read as a section but returned: after the variants, "//#TAGS"
// becomes next and its tag "late" is not stored. Inside the tags section a second "//#TAGS" is
// simply a tag named TAGS.
TEST(ReadEntrySections, ReadsEachSectionOnceInItsOrder)
{
    ValueScope<int> english(LanguageId, 1);
    for (const TSectionsCase& c : kSectionsCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadSectionsText(c.text, true), c.expected);
    }
}

TEST(ReadEntrySections, LegacyTextIsConvertedAndTagsReachAllTagsAsRead)
{
    // Code page 1250: 0xBF is z with a dot above.
    ValueScope<std::string> codePage(LegacyCodePage, "CP1250");
    // Collects tags across reads: the reader adds to this set and does not empty it.
    std::set<std::string> allTags;
    const TSectionsRead legacy =
        ReadSectionsText("//#TAGS\n//#za\xBF\n//!VARIANTS\n//!{\xBF} d2-d4\n{", false, &allTags);
    // The single byte BF has become C5 BC in the tag, in the variant's name and in the shared set,
    // so text is stored as UTF-8 whatever the source used.
    EXPECT_EQ(legacy.tags, std::vector<std::string>{"za\xC5\xBC"});
    EXPECT_EQ(legacy.variants, std::vector<std::string>{"{\xC5\xBC} d2-d4"});
    EXPECT_EQ(allTags, std::set<std::string>{"za\xC5\xBC"});
    // A tag read before a failing one is in both sets.
    allTags.clear();
    // C3 opens a two-byte UTF-8 sequence, but the line ends after it, so this tag is refused while
    // "first" has already been stored.
    const TSectionsRead failed = ReadSectionsText("//#TAGS\n//#first\n//#\xC3\n{", true, &allTags);
    EXPECT_EQ(failed.error, "Invalid UTF-8 text.");
    EXPECT_EQ(failed.tags, std::vector<std::string>{"first"});
    EXPECT_EQ(allTags, std::set<std::string>{"first"});
}

// The problem-file reader and the reader of pasted texts read the same sections alike: the same
// tags, variants and sort indications, or the same refusal.
TEST(ReadEntrySections, FileEntryAndPastedTextReadTheSame)
{
    ValueScope<int> english(LanguageId, 1);
    for (const TSectionsCase& c : kSectionsCases) {
        SCOPED_TRACE(c.name);
        const TSectionsRead file = ReadSectionsAsFileEntry(c.text);
        const TSectionsRead text = ReadSectionsAsPastedText(c.text);
        // Sections that stop before something other than the body leave the entry to refuse it;
        // a refused paste leaves the problem without sections.
        TSectionsRead expected;
        // The table holds the bare message. The paste reader adds the prefix itself, and the
        // helper for file entries adds it to match.
        if (c.expected.error == kVariantLengthError)
            expected.error = std::string("Invalid variant: ") + kVariantLengthError;
        else if (!c.expected.error.empty())
            expected.error = c.expected.error;
        else if (c.expected.next != "{")
            expected.error = "Opening bracket expected.";
        else
            expected = {c.expected.tags, c.expected.variants, c.expected.sortIndications, "", ""};
        // The paste is compared whole even after a refusal, so its tags, variants and sort
        // indications must then be empty. For the file entry only the message counts on failure;
        // its sections are compared when the read succeeds.
        EXPECT_EQ(text, expected);
        EXPECT_EQ(file.error, expected.error);
        if (expected.error.empty()) {
            EXPECT_EQ(file, expected);
        }
    }
}

TEST(ParseVariantText, MovesCommentsAndSides)
{
    // The scope's destructor restores the language even when an ASSERT below leaves the test
    // early.
    ValueScope<int> english(LanguageId, 1);
    TProblemTexts variant;
    // With true, the English name of the main variant is replaced by the one for the current
    // language, which here is the same text.
    ParseVariantText(variant, kMainText, true);
    EXPECT_EQ(variant.name, "Main variant");
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(variant.moves.size(), 3u);
    EXPECT_EQ(variant.moves[0].text, "e2-e4");
    EXPECT_EQ(variant.moves[1].move.from, Sq("e7"));
    EXPECT_EQ(variant.moves[1].comment, "the only defence");
    EXPECT_EQ(variant.moves[2].move.to, Sq("f3"));
    EXPECT_EQ(variant.moves[2].comment, "");

    // Castling belongs to the side whose turn it is.
    ParseVariantText(variant, "{c} e2-e4 0-0 0-0-0", false);
    // No board is passed in, so the squares follow from the turn alone. The first castling is the
    // second half-move and therefore Black's, e8 to g8; the next one is White's and ends on c1.
    EXPECT_EQ(variant.moves[1].move.from, Sq("e8"));
    EXPECT_EQ(variant.moves[1].move.to, Sq("g8"));
    EXPECT_EQ(variant.moves[2].move.to, Sq("c1"));
}

TEST(ParseVariantText, MainVariantNameFollowsTheLanguage)
{
    ValueScope<int> polish(LanguageId, 0);
    TProblemTexts variant;
    ParseVariantText(variant, kMainText, true);
    EXPECT_EQ(variant.name, kPolishMain);
    // The last flag turns the stored Polish name back into English, so this call restores the text
    // that was read. With false, the stored name is written instead.
    EXPECT_EQ(VariantToText(variant, true, true), kMainText);
    EXPECT_EQ(VariantToText(variant, true, false),
        std::string("{") + kPolishMain + "} e2-e4 e7-e5[the only defence] Ng1-f3");
    // The first flag decides about comments: with false, the bracketed text after e7-e5 is
    // dropped.
    EXPECT_EQ(VariantToText(variant, false, true), "{Main variant} e2-e4 e7-e5 Ng1-f3");
    // Parsing into a used variant replaces it, and false keeps the name as written even though the
    // language is still Polish.
    ParseVariantText(variant, kMainText, false);
    EXPECT_EQ(variant.name, "Main variant");
}

TEST(ParseVariantText, ShapesOfText)
{
    struct Case {
        const char* name;
        const char* text;
        const char* variantName;
        size_t moves;
        const char* lastComment;
    };
    // The name runs from the first "{" to the "}", so a second "{" inside belongs to it. Without
    // braces the name is empty and the moves start at once. A comment that is not closed takes the
    // rest of the text.
    const Case cases[] = {
        {"NameOnly", "{Try}", "Try", 0, ""},
        {"NoBraces", "e2-e4 e7-e5", "", 2, ""},
        {"UnclosedComment", "{x} e2-e4[runs to the end", "x", 1, "runs to the end"},
        {"BraceInsideName", "{a{b} e2-e4", "a{b", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProblemTexts variant;
        ParseVariantText(variant, c.text, false);
        EXPECT_EQ(variant.name, c.variantName);
        ASSERT_EQ(variant.moves.size(), c.moves);
        // NameOnly yields no moves, and back() on an empty vector is undefined.
        if (c.moves) {
            EXPECT_EQ(variant.moves.back().comment, c.lastComment);
        }
    }
}

TEST(ParseVariantText, FailuresLeaveTheVariantAlone)
{
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    // A comment must follow its move directly: after a blank, the bracket is refused with the same
    // message as a move number. Variant text holds only moves and their comments after the name.
    const Case cases[] = {
        {"CommentAfterASpace", "{x} e2-e4 [the only defence]", "Improper string length"},
        {"MoveNumber", "{x} 1. e2-e4", "Improper string length"},
        {"OffTheBoard", "{x} e2-e9", "Improper full description of move"},
        {"ClosingBraceFirst", "} e2-e4 {x", "string too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProblemTexts variant;
        // Gives the variant a known name and one move, so a failing parse that cleared or partly
        // filled it would show. In OffTheBoard the name x is readable, yet "kept" must remain.
        ParseVariantText(variant, "{kept} d2-d4", false);
        EXPECT_EQ(ErrorOf([&] { ParseVariantText(variant, c.text, false); }), c.error);
        EXPECT_EQ(variant.name, "kept");
        EXPECT_EQ(variant.moves.size(), 1u);
    }
}

TEST(SectionTexts, TagsAndVariants)
{
    TChessProblem problem;
    // Without content not even the marker lines are written.
    EXPECT_EQ(TagsSectionText(problem), "");
    EXPECT_EQ(VariantsSectionText(problem.m_mapLanguageTexts, true), "");
    problem.m_setTags = {"b", "a"};
    // The set was filled as b, a, but the tags are written in sorted order.
    EXPECT_EQ(TagsSectionText(problem), "//#TAGS\n//#a\n//#b\n");
    // operator[] creates the entry under its key, and the parse then fills it with the same name.
    ParseVariantText(problem.m_mapLanguageTexts["Try"], "{Try} d2-d4[c]", false);
    // The written form equals the syntax that the section reader accepts, including the closing
    // marker that it can do without.
    EXPECT_EQ(VariantsSectionText(problem.m_mapLanguageTexts, true),
        "//!VARIANTS\n//!{Try} d2-d4[c]\n//!ENDVARIANTS\n");
}
