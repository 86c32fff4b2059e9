#include "problems/sort_indications.h"

#include <gtest/gtest.h>

namespace {

TSortIndication Item(uint8_t first, uint8_t last)
{
    TSortIndication item{};
    item.bytes[0] = first;
    item.bytes[9] = last;
    return item;
}

}  // namespace

TEST(SortIndicationsEqual, ComparesItemsEntryByEntryButNotTheKeys)
{
    const TSortIndicationMap base = {{1, {Item(1, 2), Item(3, 4)}}, {2, {Item(5, 6)}}};
    struct Case {
        const char* name;
        TSortIndicationMap other;
        bool equal;
    };
    const Case cases[] = {
        {"Same", base, true},
        {"OtherKeysSameItems", {{7, {Item(1, 2), Item(3, 4)}}, {9, {Item(5, 6)}}}, true},
        {"FewerEntries", {{1, {Item(1, 2), Item(3, 4)}}}, false},
        {"FewerItems", {{1, {Item(1, 2)}}, {2, {Item(5, 6)}}}, false},
        {"LastBytesDiffer", {{1, {Item(1, 2), Item(3, 5)}}, {2, {Item(5, 6)}}}, false},
        {"FirstBytesDiffer", {{1, {Item(0, 2), Item(3, 4)}}, {2, {Item(5, 6)}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortIndicationsEqual(base, c.other), c.equal);
    }
    EXPECT_TRUE(SortIndicationsEqual({}, {}));
}
