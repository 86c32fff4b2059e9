/*
 * Tests the LZW block codec against hand-worked codes and by round trips. Seeded builds a starting
 * dictionary, Encode runs one block of elements through a fresh encoder into a byte vector, and
 * LZWDecodeBlock turns such bytes back into elements in a reusable slot. Both directions must
 * start from the same seeded dictionary, because the stream holds only codes and not the strings
 * behind them. The codec reports failure as a count of 0, which Encode passes on as an empty
 * vector.
 */
#include "packing/lzw_codec.h"

#include <gtest/gtest.h>

#include <vector>

#include "packing/packing_test_data.h"

using namespace RandomAccessLZWBuffer;
using packing_test::MateLikeValues;
using packing_test::RandomValues;

namespace {

// Entry offsets count from the end of the string pool, so a seeded string has a negative offset.
// The code must be below the dictionary's entry count.
template <typename T, uint32_t BLOCK>
std::vector<T> StringOf(const LZWSeededDictionary<T, BLOCK>& dict, uint32_t code)
{
    const auto& e = dict.m_dictBlock.m_aEntries[code];
    const T* start = dict.m_vecPool.data() + dict.m_vecPool.size() + e.m_nOffset;
    return std::vector<T>(start, start + e.m_uiLength);
}

template <typename T, uint32_t BLOCK>
LZWSeededDictionary<T, BLOCK> Seeded(bool simple)
{
    LZWSeededDictionary<T, BLOCK> dict;
    // The simple dictionary holds one string per value, 0 to 255 for bytes and 0 to 1023 for
    // 16-bit elements. The extended one also holds strings that contain the fill value.
    if (simple)
        SeedSimpleDictionary(dict, static_cast<T>(sizeof(T) == 1 ? 255 : 1023));
    else
        SeedDictionary(dict, LZWParameters<T, BLOCK>::kFill);
    return dict;
}

// Reads codes back from a stream for checking hand-derived layouts.
std::vector<uint32_t> ReadCodes(const std::vector<uint8_t>& stream, const std::vector<uint32_t>& widths)
{
    std::vector<uint32_t> codes;
    uint64_t bit = 0;
    for (uint32_t w : widths) {
        uint32_t c = 0;
        // Codes are packed from the lowest bit up and may cross bytes. In {0x05, 0x00, 0x02} the
        // second 9-bit code starts at bit 9, and its only set bit is stream bit 17, its own bit 8,
        // which gives 256.
        for (uint32_t j = 0; j < w; ++j, ++bit)
            c |= ((stream[bit / 8] >> (bit % 8)) & 1u) << j;
        codes.push_back(c);
    }
    return codes;
}

template <typename T, uint32_t BLOCK>
std::vector<uint8_t> Encode(const LZWSeededDictionary<T, BLOCK>& master, const std::vector<T>& data,
    uint64_t budget = 1 << 20)
{
    LZWBlockEncoder<T, BLOCK> encoder(master);
    // The vector is eight bytes larger than the budget the encoder is told about, so the budget
    // alone decides whether the codes fit.
    std::vector<uint8_t> out(budget + 8, 0);
    const uint32_t bytes = LZWEncodeBlock(encoder, out.data(), budget, data.data(), static_cast<uint32_t>(data.size()));
    out.resize(bytes);
    return out;
}

const uint16_t kFill16 = 0xFFFF;
const uint8_t kFill8 = 0xFF;

}  // namespace

TEST(SeedDictionary, BuildsTheFourInitialDictionaries)
{
    struct Case {
        const char* name;
        bool wide;
        bool simple;
        uint32_t count;
        uint32_t width;
        uint32_t threshold;
    };
    // The extended 8-bit count is 1 for value 0, 2 each for 1 to 20 (alone and followed by fill),
    // 235 for 21 to 255 and 127 for fill runs of 2 to 128: 403. With 16 bits it is 128 runs, 1, 40
    // and 1003: 1172. The threshold is 2 to the power of the width.
    const Case cases[] = {
        {"8-bit simple", false, true, 256, 9, 512},
        {"8-bit extended", false, false, 403, 9, 512},
        {"16-bit simple", true, true, 1024, 11, 2048},
        {"16-bit extended", true, false, 1172, 11, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t count, width, threshold;
        if (c.wide) {
            const auto d = Seeded<uint16_t, 16384>(c.simple);
            count = d.m_dictBlock.m_uiEntryCount, width = d.m_dictBlock.m_uiCodeWidth,
            threshold = d.m_dictBlock.m_uiWidthThreshold;
        } else {
            const auto d = Seeded<uint8_t, 8192>(c.simple);
            count = d.m_dictBlock.m_uiEntryCount, width = d.m_dictBlock.m_uiCodeWidth,
            threshold = d.m_dictBlock.m_uiWidthThreshold;
        }
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(threshold, c.threshold);
    }
}

TEST(SeedDictionary, NumbersEightBitStringsInInsertionOrder)
{
    const auto d = Seeded<uint8_t, 8192>(false);
    struct Case {
        uint32_t code;
        std::vector<uint8_t> string;
    };
    // A value v from 1 to 20 has code 2v - 1, and v followed by fill has 2v, so 20 gives 39 and
    // 40. From 21 on only the single value is seeded, at v + 20. A fill run of n elements, n at
    // least 2, has code 274 + n.
    const Case cases[] = {
        {0, {0}},
        {1, {1}},
        {2, {1, kFill8}},
        {39, {20}},
        {40, {20, kFill8}},
        {41, {21}},
        {275, {255}},
        {276, {kFill8, kFill8}},
        {402, std::vector<uint8_t>(128, kFill8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(StringOf(d, c.code), c.string);
    }
    const auto s = Seeded<uint8_t, 8192>(true);
    for (uint32_t v = 0; v < 256; ++v)
        EXPECT_EQ(StringOf(s, v), std::vector<uint8_t>{static_cast<uint8_t>(v)});
}

TEST(SeedDictionary, NumbersSixteenBitStringsInStringOrder)
{
    const auto d = Seeded<uint16_t, 8192>(false);
    struct Case {
        uint32_t code;
        std::vector<uint16_t> string;
    };
    // Fill sorts first here, so its runs of 1 to 128 take codes 0 to 127 and push value 0 to code
    // 128. Above 20 a value v has code v + 148, so 1023 gets 1171.
    const Case cases[] = {
        {0, {kFill16}},
        {1, {kFill16, kFill16}},
        {127, std::vector<uint16_t>(128, kFill16)},
        {128, {0}},
        {129, {1}},
        {130, {1, kFill16}},
        {167, {20}},
        {168, {20, kFill16}},
        {169, {21}},
        {1171, {1023}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(StringOf(d, c.code), c.string);
    }
    const auto s = Seeded<uint16_t, 8192>(true);
    EXPECT_EQ(StringOf(s, 1023), std::vector<uint16_t>{1023});
}

// This order matches the 16-bit numbering, where the fill runs come first; bytes keep plain
// numeric order, with 0xFF last.
TEST(LZWElementLess, OrdersAllOnesBeforeZeroForSixteenBits)
{
    EXPECT_TRUE(LZWElementLess<uint16_t>(0xFFFF, 0));
    EXPECT_TRUE(LZWElementLess<uint16_t>(0xFFFF, 1023));
    EXPECT_TRUE(LZWElementLess<uint16_t>(0, 1023));
    EXPECT_FALSE(LZWElementLess<uint16_t>(1023, 0xFFFF));
    EXPECT_TRUE(LZWElementLess<uint8_t>(0, 0xFF));
    EXPECT_FALSE(LZWElementLess<uint8_t>(0xFF, 0));
}

TEST(LZWEncodeBlock, OneElementIsOneCodeOfTheInitialWidthInTwoBytes)
{
    {
        const auto d = Seeded<uint8_t, 8192>(true);
        EXPECT_EQ(Encode(d, std::vector<uint8_t>{7}), (std::vector<uint8_t>{0x07, 0x00}));
    }
    {
        const auto d = Seeded<uint8_t, 16384>(false);  // [0xFF] is code 275 = 0x113
        EXPECT_EQ(Encode(d, std::vector<uint8_t>{0xFF}), (std::vector<uint8_t>{0x13, 0x01}));
    }
    {
        const auto d = Seeded<uint16_t, 16384>(true);  // 1000 = 0x3E8 in 11 bits
        EXPECT_EQ(Encode(d, std::vector<uint16_t>{1000}), (std::vector<uint8_t>{0xE8, 0x03}));
    }
    {
        const auto d = Seeded<uint16_t, 8192>(false);  // [0xFFFF] is code 0
        EXPECT_EQ(Encode(d, std::vector<uint16_t>{0xFFFF}), (std::vector<uint8_t>{0x00, 0x00}));
    }
}

// x, x, x: the second code names the string it defines itself.
TEST(LZWDecodeBlock, DecodesACodeEqualToTheEntryCount)
{
    // The encoder emits 5, adds [5, 5] as entry 256 and can use it at once. The decoder still has
    // 256 entries when it reads code 256, so it must form the string from the previous one plus
    // that string's first element.
    const auto d = Seeded<uint8_t, 8192>(true);
    // code 5 (9 bits), then code 256 (9 bits)
    const std::vector<uint8_t> stream = {0x05, 0x00, 0x02};
    EXPECT_EQ(Encode(d, std::vector<uint8_t>{5, 5, 5}), stream);
    LZWDecodeSlot<uint8_t, 8192> slot(d);
    ASSERT_EQ(LZWDecodeBlock(d, slot, 3, 3, stream.data(), stream.size()), 3u);
    EXPECT_EQ(std::vector<uint8_t>(slot.Output(), slot.Output() + 3), (std::vector<uint8_t>{5, 5, 5}));
}

TEST(LZWEncodeBlock, CodesFillRunsWithTheSeededRunsAndThenLongerOnes)
{
    const auto d = Seeded<uint8_t, 8192>(false);
    // 128 + 129 + 43 elements make 300, and three 9-bit codes are 27 bits, hence four bytes.
    const std::vector<uint8_t> data(300, kFill8);
    const std::vector<uint8_t> stream = Encode(d, data);
    // run of 128 (code 402), the new run of 129 (code 403), then the seeded run of 43 (276 + 41)
    EXPECT_EQ(stream.size(), 4u);
    EXPECT_EQ(ReadCodes(stream, {9, 9, 9}), (std::vector<uint32_t>{402, 403, 317}));
    LZWDecodeSlot<uint8_t, 8192> slot(d);
    ASSERT_EQ(LZWDecodeBlock(d, slot, 300, 300, stream.data(), stream.size()), 300u);
    EXPECT_EQ(std::vector<uint8_t>(slot.Output(), slot.Output() + 300), data);
}

// Round trips through every element type, block length and dictionary kind.
template <typename Params>
class LZWRoundTrip : public testing::Test {};

template <typename T, uint32_t BLOCK, bool SIMPLE>
struct CodecParams {
    using Element = T;
    static constexpr uint32_t kBlock = BLOCK;
    static constexpr bool kSimple = SIMPLE;
};

using CodecKinds = testing::Types<CodecParams<uint8_t, 8192, true>, CodecParams<uint8_t, 8192, false>,
    CodecParams<uint8_t, 16384, true>, CodecParams<uint8_t, 16384, false>, CodecParams<uint16_t, 8192, true>,
    CodecParams<uint16_t, 8192, false>, CodecParams<uint16_t, 16384, true>, CodecParams<uint16_t, 16384, false>>;
TYPED_TEST_SUITE(LZWRoundTrip, CodecKinds);

TYPED_TEST(LZWRoundTrip, RestoresEveryBlockAndStopsEarlyWhenAsked)
{
    using T = typename TypeParam::Element;
    constexpr uint32_t BLOCK = TypeParam::kBlock;
    const auto master = Seeded<T, BLOCK>(TypeParam::kSimple);
    // Mate-like data use the all-ones value, which only the extended 16-bit dictionary holds.
    const uint32_t top = sizeof(T) == 1 ? 255 : 1023;
    std::vector<T> mateLike = MateLikeValues<T>(BLOCK, 3);
    // Masking turns 0xFFFF into 1023 and leaves the values up to 40 as they are, so the simple
    // dictionary can encode the data.
    if (sizeof(T) == 2 && TypeParam::kSimple)
        for (T& v : mateLike)
            v = static_cast<T>(v & 1023);
    struct Case {
        const char* name;
        std::vector<T> data;
    };
    const Case cases[] = {
        {"mate-like", mateLike},
        {"random fills the dictionary", RandomValues<T>(BLOCK, 5, top)},
        {"repeated pattern",
            [] {
                std::vector<T> v(BLOCK - 5);
                for (size_t i = 0; i < v.size(); ++i)
                    v[i] = static_cast<T>((i % 37) * 3);
                return v;
            }()},
        {"one value", std::vector<T>(1000, static_cast<T>(9))},
        {"one element", std::vector<T>{static_cast<T>(top)}},
    };
    // One slot serves all cases and early stops, so a decode must not depend on what the previous
    // one left in it.
    LZWDecodeSlot<T, BLOCK> slot(master);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t n = static_cast<uint32_t>(c.data.size());
        const std::vector<uint8_t> stream = Encode(master, c.data);
        ASSERT_FALSE(stream.empty());
        ASSERT_EQ(LZWDecodeBlock(master, slot, n, n, stream.data(), stream.size()), n);
        ASSERT_EQ(std::vector<T>(slot.Output(), slot.Output() + n), c.data);
        // A decode may overshoot the request, because a code yields a whole string, but must not
        // pass the block's end. For 1000 elements the requests are 1, 334, 507 and 1000; for one
        // element the 7 is skipped.
        for (uint32_t want : {1u, n / 3 + 1, n / 2 + 7, n}) {
            if (want > n)
                continue;
            const uint32_t produced = LZWDecodeBlock(master, slot, want, n, stream.data(), stream.size());
            ASSERT_GE(produced, want);
            ASSERT_LE(produced, n);
            ASSERT_TRUE(std::equal(c.data.begin(), c.data.begin() + produced, slot.Output()));
        }
    }
}

TYPED_TEST(LZWRoundTrip, KeepsCodesAtTheWidestWidthOnceTheDictionaryIsFull)
{
    using T = typename TypeParam::Element;
    constexpr uint32_t BLOCK = TypeParam::kBlock;
    using P = LZWParameters<T, BLOCK>;
    const auto master = Seeded<T, BLOCK>(TypeParam::kSimple);
    const std::vector<T> data = RandomValues<T>(BLOCK, 11, sizeof(T) == 1 ? 255 : 1023);
    const std::vector<uint8_t> stream = Encode(master, data);
    LZWDecodeSlot<T, BLOCK> slot(master);
    ASSERT_EQ(LZWDecodeBlock(master, slot, BLOCK, BLOCK, stream.data(), stream.size()), BLOCK);
    // The slot keeps the dictionary of its last decode, so these values show the state after the
    // final code.
    EXPECT_EQ(slot.Dictionary().m_uiEntryCount, P::kCodeLimit);
    EXPECT_EQ(slot.Dictionary().m_uiCodeWidth, P::kMaxCodeWidth);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), slot.Output()));
}

TEST(LZWEncodeBlock, FailsOnAValueOutsideTheDictionary)
{
    // One unknown value fails the whole block, wherever it stands; no partial stream comes back.
    const auto simple = Seeded<uint16_t, 16384>(true);
    EXPECT_TRUE(Encode(simple, std::vector<uint16_t>{1, 2, 1024, 3}).empty());
    EXPECT_TRUE(Encode(simple, std::vector<uint16_t>{0xFFFF}).empty());
    const auto extended = Seeded<uint16_t, 16384>(false);
    EXPECT_FALSE(Encode(extended, std::vector<uint16_t>{1, 0xFFFF, 1023}).empty());
    EXPECT_TRUE(Encode(extended, std::vector<uint16_t>{1, 2, 2000}).empty());
}

TEST(LZWEncodeBlock, FailsWhenTheCodesExceedTheBudget)
{
    const auto d = Seeded<uint8_t, 8192>(true);
    const std::vector<uint8_t> data = RandomValues<uint8_t>(2000, 2, 255);
    // The first call measures the size under an ample budget. The limit is inclusive: exactly that
    // size passes and one byte less fails.
    const size_t needed = Encode(d, data).size();
    EXPECT_EQ(Encode(d, data, needed).size(), needed);
    EXPECT_TRUE(Encode(d, data, needed - 1).empty());
}

TEST(LZWDecodeBlock, RefusesDamagedStreams)
{
    const auto d = Seeded<uint8_t, 8192>(true);
    LZWDecodeSlot<uint8_t, 8192> slot(d);
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        uint32_t want;
        uint32_t capacity;
    };
    // All cases want at least one element, so a result of 0 can only mean refusal. After code 5
    // the entry count is still 256, so 256 would be accepted and 257 is the first code too high.
    // Two bytes hold only one 9-bit code, and in the last case 1 + 2 elements exceed the capacity
    // of 2.
    const Case cases[] = {
        {"first code above the entry count", {0x2C, 0x01}, 1, 10},        // 300
        {"later code above the entry count", {0x05, 0x02, 0x02}, 2, 10},  // 5, 257
        {"stream ends before the wanted element", {0x05, 0x00}, 3, 10}, {"empty stream", {}, 1, 10},
        {"string past the block's element count", {0x05, 0x00, 0x02}, 2, 2},  // 5, then [5, 5]
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LZWDecodeBlock(d, slot, c.want, c.capacity, c.stream.data(), c.stream.size()), 0u);
    }
}
