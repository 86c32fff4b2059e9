/*
 * Pins down the edge cases of the text and file helpers: padding, trimming, ASCII classes, UTF-8
 * checks, shortened quotes, code page conversion and file reading. Non-ASCII text is mostly
 * spelled as byte escapes, with literals split where a following letter would otherwise be read as
 * part of the hex escape.
 */
#include "platform/text_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/code_page.h"
#include "support/scratch_dir.h"

TEST(TextHelpers, NumbersAndTrimming)
{
    EXPECT_EQ(IntToZeroPaddedString(7, 3), "007");
    EXPECT_EQ(IntToZeroPaddedString(1234, 3), "1234");
    EXPECT_EQ(IntToZeroPaddedString(7, 0), "7");
    // The value wraps to a signed 32-bit number: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(IntToString(3000000000u), "-1294967296");
    EXPECT_EQ(PadToTwoDigits("5"), "05");
    EXPECT_EQ(PadToTwoDigits(""), "00");
    EXPECT_EQ(PadToTwoDigits("123"), "123");
    EXPECT_EQ(TrimBlanks("  ab "), "ab");
    // Only spaces count as blanks; a tab stays.
    EXPECT_EQ(TrimBlanks("\tab"), "\tab");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimWideChar("{{x}}", U'{'), "x}}");
    // U+0142 takes two bytes, C5 82, and is trimmed as one whole character at both ends.
    EXPECT_EQ(TrimWideChar("\xC5\x82"
                           "a\xC5\x82",
                  U'\u0142'),
        "a");
}

TEST(TextHelpers, AsciiClassesCaseAndPrefixes)
{
    // Runs through all 256 byte values, so bytes above 127, negative where char is signed, must
    // fall in no class and keep their value.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        SCOPED_TRACE(c);
        EXPECT_EQ(IsAsciiDigit(ch), c >= '0' && c <= '9');
        EXPECT_EQ(IsAsciiAlnum(ch), (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        EXPECT_EQ(LowerAscii(ch), c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : ch);
    }
    EXPECT_TRUE(HasPrefix("Forsyth", "Fors"));
    EXPECT_TRUE(HasPrefix("Forsyth", ""));
    EXPECT_FALSE(HasPrefix("For", "Fors"));
    EXPECT_FALSE(HasPrefix("xForsyth", "Fors"));
    // Only a to z change; the Polish letters keep their case.
    EXPECT_EQ(UpperLatin("mate żółw 1a"), "MATE żółW 1A");
    // 2.25 is exact in binary, so the tie rounds to the even digit, 2.2, padded to width 5.
    EXPECT_EQ(FormatShort("%5.1f", 2.25), "  2.2");
    EXPECT_EQ(FormatShort("%lld", -7LL), "-7");
    // Forty digits are asked for, but the result is cut to 31 characters.
    EXPECT_EQ(FormatShort("%040d", 1).size(), 31u);
}

TEST(IsValidUtf8, AcceptsWellFormedTextOnly)
{
    struct Case {
        const char* name;
        const char* text;
        bool valid;
    };
    // The last rows look like UTF-8 but break its rules: C5 lacks its second byte, C0 AF spells a
    // slash in two bytes, and ED A0 80 encodes the surrogate U+D800.
    const Case cases[] = {
        {"Ascii", "Mate in two", true},
        {"Polish", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", true},
        {"BeyondBmp", "\xF0\x9F\x98\x80", true},
        {"Cp1250Byte", "za\xBF\xF3", false},
        {"Truncated", "\xC5", false},
        {"Overlong", "\xC0\xAF", false},
        {"Surrogate", "\xED\xA0\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    }
}

TEST(QuotedInput, KeepsShortTextAndCutsLongTextAtACharacter)
{
    // The limit is 40 bytes, not characters, and the dots come on top. With 38 letters a two-byte
    // character just fits, 38 + 2 = 40; with 39 it would end at 41.
    const struct {
        const char* name;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"Empty", "", ""},
        {"Forty", std::string(40, 'a'), std::string(40, 'a')},
        {"FortyOne", std::string(41, 'a'), std::string(40, 'a') + "..."},
        {"HundredMegabytes", std::string(100u << 20, 'b'), std::string(40, 'b') + "..."},
        // "ł" takes bytes 39 and 40: it is left out whole.
        {"TwoByteCharacterAtTheCut", std::string(39, 'c') + "\xC5\x82" + "dd", std::string(39, 'c') + "..."},
        {"TwoByteCharacterBeforeTheCut", std::string(38, 'c') + "\xC5\x82" + "dd",
            std::string(38, 'c') + "\xC5\x82..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string quoted = QuotedInput(c.text);
        EXPECT_EQ(quoted, c.quoted);
        EXPECT_TRUE(IsValidUtf8(quoted));
    }
}

TEST(LegacyToUtf8, DecodesWindows1250)
{
    EXPECT_EQ(platform::LegacyToUtf8("za\xBF\xF3\xB3\xE6 g\xEAsi\xB9 ja\x9C\xF1", "CP1250"),
        "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99si\xC4\x85 ja\xC5\x9B\xC5\x84");
    // 0x81 is undefined in the code page: it keeps its own value, as the Windows conversion does.
    EXPECT_EQ(platform::LegacyToUtf8("a\x81"
                                     "b",
                  "CP1250"),
        "a\xC2\x81"
        "b");
    EXPECT_THROW(platform::LegacyToUtf8("a", "NO-SUCH-PAGE"), std::runtime_error);
}

TEST(FileHelpers, FoldersAreNoFiles)
{
    ScratchDir dir;
    const std::string file = dir.Write("a.cp", "12345");
    EXPECT_EQ(GetFileSize64(file), 5);
    EXPECT_TRUE(IsExistingFile(file));
    // A folder gives -1, the same as a missing path, so 0 is left free for an empty file.
    EXPECT_EQ(GetFileSize64(dir.Path()), -1);
    EXPECT_FALSE(IsExistingFile(dir.Path()));
    EXPECT_EQ(GetFileSize64(dir.Path() + "/missing"), -1);

    std::string buffer;
    EXPECT_TRUE(ReadWholeFile(file, buffer));
    EXPECT_EQ(buffer, "12345");
    // An empty file counts as a failed read, even though it exists.
    EXPECT_FALSE(ReadWholeFile(dir.Write("empty.cp", ""), buffer));
}
