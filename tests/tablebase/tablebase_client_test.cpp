#include "tablebase/tablebase_client.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

TEST(String2Field, ReadsFileLetterAndRankDigit)
{
    EXPECT_EQ(String2Field("a1"), 0);
    EXPECT_EQ(String2Field("H8"), 63);
    EXPECT_EQ(String2Field("e2e4"), 12);
    for (const char* bad : {"i1", "a0", "a9", "1a", "e", ""}) {
        SCOPED_TRACE(bad);
        try {
            String2Field(bad);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Error in String2Field() ") + bad);
        }
    }
}
