// The program's texts by language and the About text, without a window.

#include "shell/language_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "problems/program_options.h"
#include "shell/about.h"

// Both tests set the global LanguageId and put it back to 0 at the end, since its value outlives a
// test. Ids 0, 1 and 2 pick the first, second and third text; other ids, such as 3 or -1, fall
// back to the second.
TEST(TextForLanguage, PicksByLanguageId)
{
    const std::pair<int32_t, std::string> cases[] = {{0, "pl"}, {1, "en"}, {2, "uk"}, {3, "en"}, {-1, "en"}};
    for (const auto& [language, text] : cases) {
        LanguageId = language;
        EXPECT_EQ(TextForLanguage("pl", "en", "uk"), text) << language;
    }
    LanguageId = 0;
}

TEST(BuildAboutText, VersionLineIsTheSameInEveryLanguage)
{
    for (const int32_t language : {0, 1, 2, 7}) {
        LanguageId = language;
        const std::string text = BuildAboutText("Feb 18 2024", "13:14:13");
        // A backward search from position 0 can match only there, so 0 means the text begins with
        // this line.
        EXPECT_EQ(text.rfind(
                      "Brennack\nVer. 6.4 rev. 948 64bit for (at least) Linux with Qt 6 (Feb 18 2024 13:14:13)\n\n", 0),
            0u)
            << language;
        EXPECT_TRUE(text.ends_with(" Korvel")) << language;
    }
    LanguageId = 1;
    EXPECT_NE(BuildAboutText().find("From version 3.0, support for the Ukrainian language has been added"),
        std::string::npos);
    LanguageId = 0;
}
