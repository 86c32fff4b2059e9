#include "problems/variant_sections.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "error_of.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "support/test_position.h"
#include "value_scope.h"

namespace {

constexpr const char* kPolishMain = "Wariant g\xC5\x82\xC3\xB3wny";
constexpr const char* kMainText = "{Main variant} e2-e4 e7-e5[the only defence] Ng1-f3";

}  // namespace

TEST(ParseVariantText, MovesCommentsAndSides)
{
    ValueScope<int> english(LanguageId, 1);
    TProblemTexts variant;
    ParseVariantText(variant, kMainText, true);
    EXPECT_EQ(variant.name, "Main variant");
    ASSERT_EQ(variant.moves.size(), 3u);
    EXPECT_EQ(variant.moves[0].text, "e2-e4");
    EXPECT_EQ(variant.moves[1].move.from, Sq("e7"));
    EXPECT_EQ(variant.moves[1].comment, "the only defence");
    EXPECT_EQ(variant.moves[2].move.to, Sq("f3"));
    EXPECT_EQ(variant.moves[2].comment, "");

    // Castling belongs to the side whose turn it is.
    ParseVariantText(variant, "{c} e2-e4 0-0 0-0-0", false);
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
    EXPECT_EQ(VariantToText(variant, true, true), kMainText);
    EXPECT_EQ(VariantToText(variant, true, false),
        std::string("{") + kPolishMain + "} e2-e4 e7-e5[the only defence] Ng1-f3");
    EXPECT_EQ(VariantToText(variant, false, true), "{Main variant} e2-e4 e7-e5 Ng1-f3");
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
    const Case cases[] = {
        {"CommentAfterASpace", "{x} e2-e4 [the only defence]", "Improper string length"},
        {"MoveNumber", "{x} 1. e2-e4", "Improper string length"},
        {"OffTheBoard", "{x} e2-e9", "Improper full description of move"},
        {"ClosingBraceFirst", "} e2-e4 {x", "string too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProblemTexts variant;
        ParseVariantText(variant, "{kept} d2-d4", false);
        EXPECT_EQ(ErrorOf([&] { ParseVariantText(variant, c.text, false); }), c.error);
        EXPECT_EQ(variant.name, "kept");
        EXPECT_EQ(variant.moves.size(), 1u);
    }
}

TEST(SectionTexts, TagsAndVariants)
{
    TChessProblem problem;
    EXPECT_EQ(TagsSectionText(problem), "");
    EXPECT_EQ(VariantsSectionText(problem.m_mapLanguageTexts, true), "");
    problem.m_setTags = {"b", "a"};
    EXPECT_EQ(TagsSectionText(problem), "//#TAGS\n//#a\n//#b\n");
    ParseVariantText(problem.m_mapLanguageTexts["Try"], "{Try} d2-d4[c]", false);
    EXPECT_EQ(VariantsSectionText(problem.m_mapLanguageTexts, true),
        "//!VARIANTS\n//!{Try} d2-d4[c]\n//!ENDVARIANTS\n");
}
