/*
 * Writes small files into a scratch folder and checks which tags the import adds to a set that
 * already holds one. The tags section opens at its marker line and closes at the first ordinary
 * line.
 */
#include "problems/tag_import.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "problems/program_options.h"
#include "support/scratch_dir.h"

namespace {

struct TagCase {
    const char* name;
    const char* text;
    std::set<std::string> tags;
};

const TagCase kTagCases[] = {
    {"Utf8AfterBlanks",
        " \t UTF-8\r\n1 #2\r\n//#TAGS\r\n//#mat\xc3\xb3w\r\n//#miniature\r\n{ FEN: 8/8 }\r\n//#late\r\n",
        {"known", "mat\xc3\xb3w", "miniature"}},
    {"LegacyCodePage", "1 #2\n//#TAGS\n//#mat\xf3w\n", {"known", "mat\xc3\xb3w"}},
    {"OrdinaryLineEndsTheTags", "UTF-8\n//#TAGS\n1 #2\n//#never\n", {"known"}},
    {"NoTagsLine", "UTF-8\n//#one\n", {"known"}},
    {"KnownTagAddedOnce", "UTF-8\n//#TAGS\n//#known\n//#known\n", {"known"}},
};

class ImportTagsFromFileTest : public testing::TestWithParam<TagCase> {};

}  // namespace

TEST_P(ImportTagsFromFileTest, ReadsTheTagsSection)
{
    ScratchDir scratch;
    // Needed by the row without a UTF-8 first line: its byte F3 is converted through this code
    // page to the bytes C3 B3.
    LegacyCodePage = "CP1250";
    std::set<std::string> tags = {"known"};
    ASSERT_TRUE(ImportTagsFromFile(scratch.Write("tags.cp", GetParam().text), tags));
    EXPECT_EQ(tags, GetParam().tags);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Tags, ImportTagsFromFileTest, testing::ValuesIn(kTagCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ImportTagsFromFile, AFileThatDoesNotOpenIsRefused)
{
    ScratchDir scratch;
    std::set<std::string> tags;
    EXPECT_FALSE(ImportTagsFromFile(scratch.File("missing.cp"), tags));
    EXPECT_TRUE(tags.empty());
}
