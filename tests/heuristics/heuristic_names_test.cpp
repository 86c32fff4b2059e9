/*
 * Checks that single flag bits and their names convert both ways, and that unnamed values and
 * unknown names get fixed answers.
 */
#include "heuristics/heuristic_names.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"

TEST(HeuristicName, NamedBitsRoundTripAndOthersPrintDots)
{
    int named = 0;
    for (int i = 0; i < 32; ++i) {
        const uint32_t bit = 1u << i;
        const std::string name = HeuristicName(bit);
        // Three bits share this text, and looking it up gives 0x100, so it cannot lead back to
        // each of them.
        if (name == "...")
            continue;
        ++named;
        EXPECT_EQ(static_cast<uint32_t>(HeuristicFlagByName(name)), bit) << name;
    }
    EXPECT_EQ(named, 29);
    EXPECT_STREQ(HeuristicName(0x100), "...");
    EXPECT_STREQ(HeuristicName(0x5), "...");
    EXPECT_STREQ(HeuristicName(0), "...");
    EXPECT_STREQ(HeuristicName(SH_SAVEQUEENROOK), "SH_SAVEQUEEN/ROOK");
}

TEST(HeuristicFlagByName, IgnoresCaseAndAnswersMinusOne)
{
    EXPECT_EQ(HeuristicFlagByName("sh_seasnake"), 0x8000000);
    // Bit 31 is the sign bit of a 32-bit int, hence the unsigned comparison.
    EXPECT_EQ(static_cast<uint32_t>(HeuristicFlagByName("SH_ZUGZWANG")), 0x80000000u);
    EXPECT_EQ(HeuristicFlagByName("..."), 0x100);
    EXPECT_EQ(HeuristicFlagByName("SH_SEASNAKEX"), -1);
    EXPECT_EQ(HeuristicFlagByName(""), -1);
}
