/*
 * Checks how a description is cut into plain text and links, made from source codes such as
 * P1097852 or from web addresses. The table compares texts exactly and addresses by their endings,
 * and a separate test covers the scheme and host in front of them. Both splitting calls append to
 * the caller's list and return false, adding nothing, when they find no link. The search for a
 * single code is tested on its own, together with the reading of its digits.
 */
#include "problems/description_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sizes are compared first because the unsigned subtraction would wrap round for a text
// shorter than the tail.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct SplitCase {
    const char* name;
    const char* description;
    // An empty url marks plain text; an empty list means no link, for which the call has to return
    // false.
    std::vector<TLinkSegment> segments;  // url given as its tail only
};

const SplitCase kSplitCases[] = {
    {"DatabaseCode", "Source: P1097852", {{"Source: ", ""}, {"P1097852", "/search.jsp?expression=PROBID='P1097852'"}}},
    {"SmallLetterIsNoCode", "p1097852", {}},
    {"LetterAfterLetterIsNoCode", "SP1", {}},
    {"CodeInBrackets", "(P1)", {{"(", ""}, {"P1", "PROBID='P1'"}}},
    {"YacpdbAnyCase", "yacpdb=345", {{"yacpdb=345", "/?id=345"}}},
    {"YCode", "Y77", {{"Y77", "/?id=77"}}},
    {"TwoCodesClosingTextLeftOut", "see A12 and M34 too",
        {{"see ", ""}, {"A12", "/search5.php?spalten=ProblemNr&search=12"}, {" and ", ""},
            {"M34", "/meson/pidsearch.pl?pid=34&type=search"}}},
    {"WebLinkEndsAtComma", "at http://x.org/a?b=1, then", {{"at ", ""}, {"http://x.org/a?b=1", "http://x.org/a?b=1"}}},
    {"SecureWebLink", "HTTPS://y.org", {{"HTTPS://y.org", "HTTPS://y.org"}}},
    {"SchemeWithoutSlashesIsNoLink", "http:x.org", {}},
    {"LetterWithoutDigitIsNoCode", "Problem by Smith", {}},
    {"GAndS", "G5 S6",
        {{"G5", "/chess-puzzle.pl?pz=5"}, {" ", ""},
            {"S6", "/en/competitions/standard/annual/annual.php?ELEMENT_ID=6"}}},
    {"NoCodes", "Just a mate in two", {}},
};

class SplitDescriptionLinksTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitDescriptionLinksTest, GivesTheSegments)
{
    const SplitCase& c = GetParam();
    std::vector<TLinkSegment> segments;
    EXPECT_EQ(SplitDescriptionLinks(c.description, segments), !c.segments.empty());
    // This has to stop the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(segments.size(), c.segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i].m_wsText, c.segments[i].m_wsText);
        // An empty tail would match the end of any address, so plain text needs its own check.
        if (c.segments[i].m_sUrl.empty())
            EXPECT_TRUE(segments[i].m_sUrl.empty());
        else
            EXPECT_TRUE(EndsWith(segments[i].m_sUrl, c.segments[i].m_sUrl)) << segments[i].m_sUrl;
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Problems, SplitDescriptionLinksTest, testing::ValuesIn(kSplitCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SplitDescriptionLinks, BuildsSchemeAndHostOfEachService)
{
    std::vector<TLinkSegment> segments;
    // The codes stand in the order of SourceLinkHosts, which lets one counter index both the hosts
    // and the schemes.
    ASSERT_TRUE(SplitDescriptionLinks("P1 A2 M3 Y4 G5 S6", segments));
    const char* const schemes[] = {"https://", "http://", "http://", "http://", "https://", "https://"};
    size_t service = 0;
    for (const TLinkSegment& segment : segments) {
        // The blanks between codes are segments too and must not advance the counter.
        if (segment.m_sUrl.empty())
            continue;
        ASSERT_LT(service, 6u);
        // With start position 0, rfind can match at the beginning only, which makes this a prefix
        // test.
        EXPECT_EQ(segment.m_sUrl.rfind(std::string(schemes[service]) + SourceLinkHosts[service] + "/", 0), 0u)
            << segment.m_sUrl;
        ++service;
    }
    EXPECT_EQ(service, 6u);
}

TEST(SplitDescriptionLinks, AppendsToWhatIsThere)
{
    std::vector<TLinkSegment> segments{{"kept", ""}};
    EXPECT_FALSE(SplitDescriptionLinks("nothing here", segments));
    EXPECT_EQ(segments.size(), 1u);
}

TEST(ExtractHttpLinks, LinkRunsToTheNextSpace)
{
    std::vector<TLinkSegment> segments;
    ASSERT_TRUE(ExtractHttpLinks("at http://x.org/a, then", segments));
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].m_wsText, "at ");
    // The comma belongs to the link here, whereas SplitDescriptionLinks ends a link before it; the
    // text after the link is also kept.
    EXPECT_EQ(segments[1].m_wsText, "http://x.org/a,");
    EXPECT_EQ(segments[1].m_sUrl, "http://x.org/a,");
    EXPECT_EQ(segments[2].m_wsText, " then");
    EXPECT_TRUE(segments[2].m_sUrl.empty());
}

TEST(ExtractHttpLinks, PlainLinkWinsOverEarlierSecureOne)
{
    std::vector<TLinkSegment> segments;
    // The https address comes first but stays plain text, because a plain http link is present
    // further on.
    ASSERT_TRUE(ExtractHttpLinks("https://a.org http://b.org", segments));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].m_wsText, "https://a.org ");
    EXPECT_EQ(segments[1].m_sUrl, "http://b.org");
}

TEST(ExtractHttpLinks, NoLinkAppendsNothing)
{
    std::vector<TLinkSegment> segments;
    EXPECT_FALSE(ExtractHttpLinks("P1097852", segments));
    EXPECT_TRUE(segments.empty());
}

TEST(FindFirstSourceCode, SkipsFailedOccurrences)
{
    const std::string description = "SP1 xP2 (P3)";
    std::string upper = description;
    const auto at = FindFirstSourceCode(upper, 0, description);
    ASSERT_TRUE(at.has_value());
    // The P at 1 follows S and the P at 5 follows x, so both fail; the one at 9 follows a bracket.
    // Its digit is at 10, which puts the end at 11.
    EXPECT_EQ(*at, 9u);
    const TSourceCode code = ReadSourceCode(upper, *at);
    EXPECT_EQ(code.m_sDigits, "3");
    EXPECT_EQ(code.m_uValue, 3u);
    EXPECT_EQ(code.m_uEnd, 11u);
    EXPECT_FALSE(FindFirstSourceCode(upper, 11, description).has_value());
}

}  // namespace
