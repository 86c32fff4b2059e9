// The options' rules without the dialog: the memory displays and the number rules of the fields.

#include "shell/options_apply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "shell/number_fields.h"

namespace {

// Tables of cases pin how byte amounts are shown and how typed numbers are read: one reader takes
// the number that leads a text, the stricter one refuses the whole field.
constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(FormatMemoryAmount, WholeMegabytesBelowAThousandThenGigabytes)
{
    struct Case {
        uint64_t megabytes;
        const char* text;
    };
    // The unit changes at 1000 but gigabytes count 1024: 1000 / 1024 = 0.98 shows as 1.0 GB, 3276
    // / 1024 = 3.199 as 3.2 GB.
    const Case cases[] = {{0, "0 MB"}, {819, "819 MB"}, {999, "999 MB"}, {1000, "1.0 GB"}, {3276, "3.2 GB"},
        {16384, "16.0 GB"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatMemoryAmount(c.megabytes * kMiB), c.text) << c.megabytes;
    // What is short of a whole MiB is cut.
    EXPECT_EQ(FormatMemoryAmount(kMiB - 1), "0 MB");
}

// The reading rules the dialogs share.
TEST(LeadingInteger, ReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        int64_t value;
    };
    // Values beyond int64_t stop at its limits; a sign without a digit right after it gives 0.
    const Case cases[] = {{"12MB", 12}, {"1.5", 1}, {"  -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"-", 0}, {"- 5", 0},
        {"\t9", 9}, {"99999999999999999999999", INT64_MAX}, {"-99999999999999999999999", INT64_MIN},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(LeadingInteger(c.text), c.value) << c.text;
}

TEST(ReadNumberField, DigitsOnlyAndAtMostThree)
{
    struct Case {
        const char* text;
        bool read;
        uint32_t value;
    };
    // 4294967297 is 2^32 + 1, which would pass as 1 if it wrapped to 32 bits.
    const Case cases[] = {{"0", true, 0}, {"20", true, 20}, {"999", true, 999}, {"1000", false, 0},
        {"4294967297", false, 0}, {"", false, 0}, {"+5", false, 0}, {"2 0", false, 0}, {"20%", false, 0}};
    for (const Case& c : cases) {
        // No case holds 77, so finding it afterwards shows that a refused field left the value
        // unwritten.
        uint32_t value = 77;
        EXPECT_EQ(ReadNumberField(std::string_view(c.text), value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : 77u) << c.text;
    }
}

}  // namespace
