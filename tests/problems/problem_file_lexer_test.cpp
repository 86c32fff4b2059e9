/*
 * Checks the scanners that cut a problem file's text into lexemes, words and tokens, and the
 * helpers that split or clean strings. The scanners take the cursor by reference and move it past
 * what they used, so calls can follow each other on one text. The table of the first test
 * therefore pins the number of bytes consumed as well as the lexeme. After an error, or a
 * tolerated end of text, NextLexem is expected to leave the cursor where it was.
 */
#include "problems/problem_file_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_of.h"

namespace {

using Strings = std::vector<std::string>;

// In each row either lexeme or error is null. An empty lexeme stands for an end of text that was
// tolerated.
struct LexCase {
    const char* name;
    const char* text;
    bool throwAtEnd;
    bool specialLines;
    const char* lexeme;  // expected lexeme, or null when an error is expected
    const char* error;   // expected message
    size_t cursorAfter;  // bytes consumed
};

}  // namespace

TEST(NextLexem, ScansIdentifiersCommentsAndSpecialLines)
{
    // In the first row the block comment and its blank take 8 bytes, the line comment with its
    // line feed 8, the indent 2 and Ke1 3, together 21. A special line is returned without its
    // line feed, but the line feed counts as consumed: //#TAGS with its carriage return is 8
    // bytes, and the cursor moves 9.
    const LexCase cases[] = {
        {"CommentsThenIdentifier", "/* c */ // line\n  Ke1 rest", true, false, "Ke1", nullptr, 21},
        {"SlashStarSlashIsAComment", "/*/ Ke1", true, false, "Ke1", nullptr, 7},
        {"UnclosedBlockTolerated", "  /* open", false, false, "", nullptr, 0},
        {"UnclosedBlockRequired", "  /* open", true, false, nullptr, "Unexpected end of file before comment closed.",
            0},
        {"LastLineCommentRequired", "// no line feed", true, false, nullptr,
            "Unexpected end of file before comment closed.", 0},
        {"LastLineCommentTolerated", "// no line feed", false, false, "", nullptr, 0},
        {"LoneSlashAlwaysFails", " / x", false, false, nullptr, "Unexpected lexem (slash).", 0},
        {"EndRequired", " \t\r\n ", true, false, nullptr, "Unexpected end of file.", 0},
        {"EndTolerated", " \t\r\n ", false, false, "", nullptr, 0},
        {"CaretAndUnderscoreJoin", "8^2 a_b", true, false, "8^2", nullptr, 3},
        {"MoveIsThreeLexemes", "e2-e4", true, false, "e2", nullptr, 2},
        {"SingleByteLexeme", "-e4", true, false, "-", nullptr, 1},
        {"NonBreakingSpaceIsBlank", "\xA0Ke1", true, false, "Ke1", nullptr, 4},
        {"HighByteIsALexeme", "\xE9t\xE9", true, false, "\xE9", nullptr, 1},
        {"SpecialLineWithCr", "//#TAGS\r\nx", true, true, "//#TAGS\r", nullptr, 9},
        {"SpecialLineSkippedWhenOff", "//#TAGS\r\nx", true, false, "x", nullptr, 10},
        {"SortIndicationsAnyCase", "//@sortindications: 1.e4\nx", true, true, "//@sortindications: 1.e4", nullptr, 25},
        {"OtherAtLineIsAComment", "//@Note\nx", true, true, "x", nullptr, 9},
        {"SpecialLineAtTheEnd", "  //!VARIANTS", true, true, "//!VARIANTS", nullptr, 13},
    };
    for (const LexCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char* cursor = c.text;
        std::string lexeme;
        const std::string error = ErrorOf([&] { lexeme = NextLexem(cursor, c.throwAtEnd, c.specialLines); });
        if (c.lexeme) {
            // ErrorOf answers an empty text when nothing was thrown.
            EXPECT_EQ(error, "");
            EXPECT_EQ(lexeme, c.lexeme);
        } else {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.cursorAfter);
    }
}

TEST(ReadLexem, CutsAtCarriageReturn)
{
    const char* text = "//#TAGS\r\n//#b";
    const char* cursor = text;
    // NextLexem leaves the carriage return on a special line; ReadLexem cuts it off, so callers
    // can compare the line as it is.
    EXPECT_EQ(ReadLexem(cursor, true, true), "//#TAGS");
    EXPECT_EQ(ReadLexem(cursor, true, true), "//#b");
    EXPECT_EQ(*cursor, 0);
}

TEST(ReadIdentifier, WantsALetterOrDigitFirst)
{
    const char* text = " { Ke1";
    const char* cursor = text;
    EXPECT_EQ(ErrorOf([&] { ReadIdentifier(cursor); }), "Alphanumeric identifier expected. Found: {");
    // The refused lexeme is not consumed, so the caller could still read it in another way.
    EXPECT_EQ(cursor, text);
    const char* ok = "//#TAGS\n12a";
    // ReadIdentifier doesn't ask for special lines, so //#TAGS is skipped like a comment.
    EXPECT_EQ(ReadIdentifier(ok), "12a");
}

TEST(ReadWord, TakesLettersDigitsAndSlashes)
{
    const char* text = "  ab/12  cd";
    const char* cursor = text;
    EXPECT_EQ(ReadWord(cursor), "ab/12");
    // ReadWord also skips the blanks after the word, which leaves the cursor on the next text.
    EXPECT_EQ(*cursor, 'c');
    const char* punct = " ,x";
    cursor = punct;
    EXPECT_EQ(ReadWord(cursor), "");
    EXPECT_EQ(*cursor, ',');
    const char* last = " word  ";
    cursor = last;
    // The word itself is complete, but the text ends while the blanks after it are skipped, and
    // that is an error.
    EXPECT_EQ(ErrorOf([&] { ReadWord(cursor); }), "Unexpected end of file.");
}

TEST(ReadToken, StopsAtBlanksButKeepsCarriageReturn)
{
    const char* text = " \t8/8/8/8/8/8/8/K6k\r\n}";
    const char* cursor = text;
    EXPECT_EQ(ReadToken(cursor), "8/8/8/8/8/8/8/K6k\r");
    EXPECT_EQ(*cursor, '\n');
    // A line feed before the bracket is passed over, a carriage return is not, so the one that
    // ReadToken keeps in its token can't get in the way here.
    EXPECT_TRUE(IsClosingBracketNext(cursor));
    EXPECT_FALSE(IsClosingBracketNext("\r}"));
}

TEST(SplitAtSpaces, EverySpaceEndsAPiece)
{
    EXPECT_EQ(SplitAtSpaces("//!default #3 AllSolutions"), (Strings{"//!default", "#3", "AllSolutions"}));
    // Two spaces in a row give an empty piece between them. At the end of the text nothing is
    // added after the last space, unlike in SplitAtChar, where "a,b," has an empty third piece.
    EXPECT_EQ(SplitAtSpaces("//!default #3  AllSolutions"), (Strings{"//!default", "#3", "", "AllSolutions"}));
    EXPECT_EQ(SplitAtSpaces("a "), (Strings{"a"}));
    EXPECT_EQ(SplitAtSpaces("a  "), (Strings{"a", ""}));
}

TEST(SplitAtChar, AlwaysAddsTheLastPiece)
{
    EXPECT_EQ(SplitAtChar("a,b,", ','), (Strings{"a", "b", ""}));
    EXPECT_EQ(SplitAtChar("ab", ','), (Strings{"ab"}));
}

TEST(RemoveCharFromWideString, RemovesEveryOccurrence)
{
    std::string text = "{\xC5\x82}a\xC5\x82";
    // The character is one code point but two bytes in UTF-8, and both have to go each time.
    RemoveCharFromWideString(text, U'\u0142');
    EXPECT_EQ(text, "{}a");
}
