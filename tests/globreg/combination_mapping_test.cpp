/*
 * Checks the numbering of K-element subsets of N squares in both directions, from index to set and
 * back, together with the subset counts known at compile time. CheckRoundTrip does the shared work
 * through the base interface: on every index for pairs and triples, on 20000 drawn indexes for the
 * larger sets. The tables come from SharedCombinationMapping, chosen by a pawn flag and K, and the
 * last test checks that a repeated request gives the same object.
 */
#include "globreg/combination_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The counts of the eight instances, from the types themselves (no table is built).
TEST(CMappingCombinationIndexIntoSet, CountsTheSubsets)
{
    // Each count is the binomial N over K: 64 * 63 / 2 = 2016 for pairs on 64 squares, 48 * 47 / 2
    // = 1128 for pairs on 48. The inner parentheses keep the commas of the template arguments from
    // splitting the macro's arguments.
    EXPECT_EQ((CMappingCombinationIndexIntoSet<64, 5, unsigned char, 0>::kCombinationCount), 7624512u);
    EXPECT_EQ((CMappingCombinationIndexIntoSet<64, 4, unsigned char, 0>::kCombinationCount), 635376u);
    EXPECT_EQ((CMappingCombinationIndexIntoSet<64, 3, unsigned char, 0>::kCombinationCount), 41664u);
    EXPECT_EQ((CMappingCombinationIndexIntoSet<64, 2, unsigned char, 0>::kCombinationCount), 2016u);
    EXPECT_EQ((CMappingCombinationIndexIntoSet<48, 5, unsigned char, 8>::kCombinationCount), 1712304u);
    EXPECT_EQ((CMappingCombinationIndexIntoSet<48, 4, unsigned char, 8>::kCombinationCount), 194580u);
    EXPECT_EQ((CMappingCombinationIndexIntoSet<48, 3, unsigned char, 8>::kCombinationCount), 17296u);
    EXPECT_EQ((CMappingCombinationIndexIntoSet<48, 2, unsigned char, 8>::kCombinationCount), 1128u);
}

// SetToIndex of IndexToSet(i) plus OFFSET is i; consecutive subsets rise lexicographically, so
// the numbering is the lexicographic rank. All of them, or a fixed-seed sample.
void CheckRoundTrip(const CMappingCombinationIndexIntoSetBase& mapping, unsigned k, unsigned n, unsigned offset,
    uint64_t sample)
{
    const uint64_t count = mapping.GetCombinationCount();
    std::mt19937_64 rng(33);
    // A sample of 0 means every index in turn; otherwise it is the number of draws, among which an
    // index may come up twice.
    const uint64_t trials = sample == 0 ? count : sample;
    for (uint64_t t = 0; t < trials; ++t) {
        const uint64_t i = sample == 0 ? t : rng() % count;
        const unsigned char* set = mapping.IndexToSet(i);
        // Room for the largest K in use, 5; a larger k would overrun it.
        unsigned char squares[5];
        for (unsigned j = 0; j < k; ++j) {
            // The sets come back zero-based and strictly rising, so no square occurs twice.
            // SetToIndex takes real squares, hence the added offset: for pawns 0 to 47 become 8 to
            // 55.
            ASSERT_LT(set[j], n) << i;
            if (j > 0) {
                ASSERT_LT(set[j - 1], set[j]) << i;
            }
            squares[j] = static_cast<unsigned char>(set[j] + offset);
        }
        ASSERT_EQ(mapping.SetToIndex(squares), i);
        // The last index has no successor to compare with.
        if (i + 1 < count) {
            const unsigned char* next = mapping.IndexToSet(i + 1);
            ASSERT_TRUE(std::lexicographical_compare(set, set + k, next, next + k)) << i;
        }
    }
    // The first and last subsets.
    for (unsigned j = 0; j < k; ++j) {
        EXPECT_EQ(mapping.IndexToSet(0)[j], j);
        // The last subset holds the k highest squares: 61, 62, 63 for n = 64 and k = 3.
        EXPECT_EQ(mapping.IndexToSet(count - 1)[j], n - k + j);
    }
}

TEST(CMappingCombinationIndexIntoSet, RoundTripsEveryPairAndTriple)
{
    struct Case {
        bool pawns;
        unsigned k;
        unsigned n;
        unsigned offset;
    };
    for (const Case& c : {Case{false, 2, 64, 0}, Case{false, 3, 64, 0}, Case{true, 2, 48, 8}, Case{true, 3, 48, 8}}) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " K " << c.k);
        const CMappingCombinationIndexIntoSetBase* mapping = SharedCombinationMapping(c.pawns, c.k);
        ASSERT_NE(mapping, nullptr);
        CheckRoundTrip(*mapping, c.k, c.n, c.offset, 0);
    }
}

TEST(CMappingCombinationIndexIntoSet, RoundTripsASampleOfTheLargeInstances)
{
    struct Case {
        bool pawns;
        unsigned k;
        unsigned n;
        unsigned offset;
        uint64_t count;
    };
    for (const Case& c : {Case{false, 5, 64, 0, 7624512}, Case{true, 5, 48, 8, 1712304}, Case{false, 4, 64, 0, 635376},
             Case{true, 4, 48, 8, 194580}}) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " K " << c.k);
        const CMappingCombinationIndexIntoSetBase* mapping = SharedCombinationMapping(c.pawns, c.k);
        ASSERT_NE(mapping, nullptr);
        EXPECT_EQ(mapping->GetCombinationCount(), c.count);
        CheckRoundTrip(*mapping, c.k, c.n, c.offset, 20000);
    }
}

// For K = 2 the number of (a, b) is a(2N - 1 - a)/2 + b - a - 1, squares taken after OFFSET.
TEST(CMappingCombinationIndexIntoSet, NumbersPairsByTheClosedForm)
{
    for (const bool pawns : {false, true}) {
        const unsigned n = pawns ? 48 : 64;
        const unsigned offset = pawns ? 8 : 0;
        const CMappingCombinationIndexIntoSetBase* mapping = SharedCombinationMapping(pawns, 2);
        ASSERT_NE(mapping, nullptr);
        for (unsigned a = 0; a < n; ++a) {
            for (unsigned b = a + 1; b < n; ++b) {
                const unsigned char squares[2] = {static_cast<unsigned char>(a + offset),
                    static_cast<unsigned char>(b + offset)};
                // With n = 64 the pair (1, 2) gets 1 * 126 / 2 + 2 - 1 - 1 = 63, right after the
                // 63 pairs that begin with 0. The division leaves no remainder, since one of a and
                // 2n - 1 - a is even.
                ASSERT_EQ(mapping->SetToIndex(squares), a * (2 * n - 1 - a) / 2 + b - a - 1) << a << " " << b;
            }
        }
    }
}

TEST(SharedCombinationMapping, BuildsEachInstanceOnce)
{
    const CMappingCombinationIndexIntoSetBase* first = SharedCombinationMapping(false, 3);
    EXPECT_EQ(SharedCombinationMapping(false, 3), first);
    EXPECT_NE(SharedCombinationMapping(true, 3), first);
    // A K just outside 2 to 5 has no table and gives a null pointer, which is why the tests above
    // check the pointer before they use it.
    EXPECT_EQ(SharedCombinationMapping(false, 1), nullptr);
    EXPECT_EQ(SharedCombinationMapping(true, 6), nullptr);
}

}  // namespace
