/*
 * Pins the byte format of the "LZ4 " and "LZ4e" packers and checks that DecompressLZ4 reads it
 * back. Some tests compare packed images byte for byte with images assembled by hand, so a packer
 * and decoder that drift together are still caught; others pack larger inputs, unpack them and
 * compare. Further tests give the decoder hand-built images, including the "LZ42" header and
 * damaged ones that must be refused with a particular message. In these images a token's high half
 * counts literals and its low half the match length above 4, and a literals-only sequence closes
 * the image.
 */
#include "packing/lz4_packers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "packing/packing_test_data.h"

using packing_test::Bytes;
using packing_test::MateLikeValues;
using packing_test::RandomValues;

namespace {

using Packer = bool (*)(const uint8_t*, uint64_t, HeapBuffer&, uint64_t&);

// Copies the packed bytes out of the buffer, so that images compare as vectors. A refusal is
// reported by EXPECT because ASSERT cannot be used in a function that returns a value; the check
// of `out` then avoids reading a null buffer.
std::vector<uint8_t> Pack(Packer packer, const std::vector<uint8_t>& input)
{
    HeapBuffer out;
    uint64_t packed = 0;
    EXPECT_TRUE(packer(input.data(), input.size(), out, packed));
    if (!out)
        return {};
    return std::vector<uint8_t>(out.get(), out.get() + packed);
}

// An image: the 16-byte header with `unpacked` at offset 4 (offset 12 for "LZ42", whose offset 4
// holds a decoy), the packed length at offset 8, then `body`.
std::vector<uint8_t> Image(char last, uint32_t unpacked, const std::vector<uint8_t>& body, uint32_t packed = 0)
{
    std::vector<uint8_t> image(16 + body.size(), 0);
    // Differs from every length used with "LZ42" here, so a decoder that took its length from
    // offset 4 would fail the test.
    const uint32_t decoy = 999;
    std::memcpy(image.data(), "LZ4", 3);
    image[3] = static_cast<uint8_t>(last);
    std::memcpy(image.data() + 4, last == '2' ? &decoy : &unpacked, 4);
    std::memcpy(image.data() + 8, &packed, 4);
    if (last == '2')
        std::memcpy(image.data() + 12, &unpacked, 4);
    std::copy(body.begin(), body.end(), image.begin() + 16);
    return image;
}

// The header as the packers write it.
std::vector<uint8_t> Header(char last, uint32_t unpacked, uint32_t packed) { return Image(last, unpacked, {}, packed); }

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// On failure `result` keeps its old content and only `error`, if given, tells why.
bool Unpack(const std::vector<uint8_t>& image, std::vector<uint8_t>& result, std::string* error = nullptr)
{
    HeapBuffer out;
    uint64_t length = 0;
    if (!DecompressLZ4(image.data(), image.size(), out, length, error))
        return false;
    result.assign(out.get(), out.get() + length);
    return true;
}

// Distinct ascending bytes as long as they do not wrap past 255, so a sequence holds no repeat
// that a packer could turn into a match.
std::vector<uint8_t> Sequence(uint8_t first, uint8_t count)
{
    std::vector<uint8_t> v(count);
    for (uint8_t i = 0; i < count; ++i)
        v[i] = static_cast<uint8_t>(first + i);
    return v;
}

}  // namespace

// The header's packed length counts the header itself: 16 bytes plus the closing token make 17.
TEST(CompressLZ4, PacksEmptyInputToHeaderAndOneToken)
{
    EXPECT_EQ(Pack(CompressLZ4, {}), Concat({Header(' ', 0, 17), {0x00}}));
    EXPECT_EQ(Pack(CompressLZ4e, {}), Concat({Header('e', 0, 17), {0x00}}));
}

// Equal bytes: offsets 4 to 15 limit their matches, so the long match comes at offset 16.
TEST(CompressLZ4, CutsShortOffsetMatchesInARunOfEqualBytes)
{
    const std::vector<uint8_t> zeros(100, 0);
    const std::vector<uint8_t> sequences = {0x40, 0, 0, 0, 0, 0x04, 0x00,  // 4 literals, match 4 at 4
        0x04, 0x08, 0x00};                                                 // match 8 at 8
    // The first two sequences yield 4 + 4 + 8 = 16 bytes, the last match 4 + 15 + 65 = 84,
    // together 100. The image takes 16 + 7 + 3 + 4 + 1 = 31 bytes. "LZ4e" has the same size but
    // puts the length byte 65 before the offset.
    EXPECT_EQ(Pack(CompressLZ4, zeros),
        Concat({Header(' ', 100, 31), sequences, {0x0F, 0x10, 0x00, 65, 0x00}}));  // 84 at 16
    EXPECT_EQ(Pack(CompressLZ4e, zeros), Concat({Header('e', 100, 31), sequences, {0x0F, 65, 0x10, 0x00, 0x00}}));
}

// 146 = 19 + 127: "LZ4 " ends the match with extension byte 127; "LZ4e" writes the long-match
// byte 127 and then one extension byte 0, before the offset.
TEST(CompressLZ4, WritesA146ByteMatchInEachFormat)
{
    const std::vector<uint8_t> b = Sequence(0, 146);
    // The four separators do not occur in `b`, so the second `b` is the only repeat, 150 bytes
    // after the first. Those 150 literals are written as 15 in the token plus 135.
    const std::vector<uint8_t> input = Concat({b, {200, 201, 202, 203}, b});
    const std::vector<uint8_t> literals = Concat({b, {200, 201, 202, 203}});
    EXPECT_EQ(Pack(CompressLZ4, input),
        Concat({Header(' ', 296, 172), {0xFF, 135}, literals, {150, 0x00, 127}, {0x00}}));
    EXPECT_EQ(Pack(CompressLZ4e, input),
        Concat({Header('e', 296, 173), {0xFF, 135}, literals, {127, 0}, {150, 0x00}, {0x00}}));
}

// A match 65,536 bytes back needs a 3-byte offset: "LZ4e" takes it from 19 bytes on, with the
// long-match byte 0x80; "LZ4 " cannot reach it.
TEST(CompressLZ4e, TakesAFarMatchOnlyFromNineteenBytesOn)
{
    struct Case {
        uint8_t length;
        Packer packer;
        std::vector<uint8_t> tail;
    };
    const std::vector<uint8_t> a19 = Sequence(1, 19);
    const std::vector<uint8_t> a18 = Sequence(1, 18);
    // In the first tail 0x0F and 0x80 give length 19 + 0, and 0x00 0x00 0x01 is the offset 65,536,
    // low byte first. The other two tails end in plain literals: 15 + 4 = 19 and 15 + 3 = 18.
    const Case cases[] = {
        {19, CompressLZ4e, {0x0F, 0x80, 0x00, 0x00, 0x01, 0x00}},
        {19, CompressLZ4, Concat({{0xF0, 4}, a19})},
        {18, CompressLZ4e, Concat({{0xF0, 3}, a18})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::vector<uint8_t> a = Sequence(1, c.length);
        // The zeros fill up to 65,536 bytes, so the second copy starts exactly that far behind the
        // first, one more than a 2-byte offset can express.
        const std::vector<uint8_t> input = Concat({a, std::vector<uint8_t>(65536 - c.length, 0), a});
        const std::vector<uint8_t> image = Pack(c.packer, input);
        // Keeps the iterator arithmetic of the next line inside the image.
        ASSERT_GT(image.size(), c.tail.size());
        EXPECT_EQ(std::vector<uint8_t>(image.end() - c.tail.size(), image.end()), c.tail);
        std::vector<uint8_t> back;
        ASSERT_TRUE(Unpack(image, back));
        EXPECT_EQ(back, input);
    }
}

// Checks for each packer the header's two lengths, the promised capacity and the unpacked bytes.
TEST(CompressLZ4, RoundTripsThroughDecompressLZ4)
{
    std::vector<uint8_t> farRepeats = RandomValues<uint8_t>(70000, 9, 255);
    // Taken as a separate vector first, since inserting a vector's own range into itself is not
    // allowed. The repeat lies 70,000 bytes back, beyond a 2-byte offset.
    const std::vector<uint8_t> copy(farRepeats.begin(), farRepeats.begin() + 30000);
    farRepeats.insert(farRepeats.end(), copy.begin(), copy.end());
    std::vector<uint8_t> periodic(5000);
    // With period 7, the offsets 7 and 14 fall under the short-offset limit; 21 is the first
    // multiple free of it.
    for (size_t i = 0; i < periodic.size(); ++i)
        periodic[i] = static_cast<uint8_t>(i % 7);
    struct Case {
        const char* name;
        std::vector<uint8_t> input;
    };
    const Case cases[] = {
        {"one byte", {42}},
        {"short text", Bytes("abcabcabcabcabcabcabc and more text")},
        {"long literal run", RandomValues<uint8_t>(1000, 1, 255)},
        {"equal bytes", std::vector<uint8_t>(70000, 0xAB)},
        {"short period", periodic},
        {"mate-like data", MateLikeValues<uint8_t>(200000, 2)},
        {"repeats beyond 64 KiB", farRepeats},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Packer packer : {CompressLZ4, CompressLZ4e}) {
            const std::vector<uint8_t> image = Pack(packer, c.input);
            // Header and one token are the least an image can have; the check also covers the
            // header reads below.
            ASSERT_GE(image.size(), 17u);
            uint32_t unpacked, packed;
            std::memcpy(&unpacked, image.data() + 4, 4);
            std::memcpy(&packed, image.data() + 8, 4);
            EXPECT_EQ(unpacked, c.input.size());
            EXPECT_EQ(packed, image.size());
            EXPECT_LE(image.size(), LZ4PackedCapacity(c.input.size()));
            std::vector<uint8_t> back;
            std::string error;
            ASSERT_TRUE(Unpack(image, back, &error)) << error;
            EXPECT_EQ(back, c.input);
        }
    }
}

// A length of 2^32 does not fit the header's 32-bit field. Only one byte stands behind the
// pointer, so the refusal has to come before the input is read, and no buffer may be left behind.
TEST(CompressLZ4, RefusesInputsOfFourGigabytes)
{
    const uint8_t byte = 0;
    HeapBuffer out;
    uint64_t packed = 0;
    EXPECT_FALSE(CompressLZ4(&byte, uint64_t(1) << 32, out, packed));
    EXPECT_FALSE(CompressLZ4e(&byte, uint64_t(1) << 32, out, packed));
    EXPECT_FALSE(out);
}

// The packed length in these headers stays 0, and the decoder must accept them all the same.
TEST(DecompressLZ4, ReadsHandBuiltImages)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        std::string expected;
    };
    const std::vector<uint8_t> abcd = Bytes("abcd");
    // In the "LZ4e" image 0xFF, 1 announces 15 + 1 = 16 literals; the long-match byte 0 then means
    // 19 bytes at offset 16. The match is longer than its offset, so its last three bytes, "abc",
    // repeat bytes the match itself has written.
    const Case cases[] = {
        {"literals only", Image(' ', 5, Concat({{0x50}, Bytes("hello")})), "hello"},
        {"LZ42 length from offset 12", Image('2', 5, Concat({{0x50}, Bytes("hello")})), "hello"},
        {"match at offset 4", Image(' ', 8, Concat({{0x40}, abcd, {0x04, 0x00, 0x00}})), "abcdabcd"},
        {"LZ42 with a match", Image('2', 9, Concat({{0x40}, abcd, {0x04, 0x00, 0x10}, Bytes("!")})), "abcdabcd!"},
        {"LZ4e long match", Image('e', 16 + 19, Concat({{0xFF, 1}, Sequence('a', 16), {0, 0x10, 0x00, 0x00}})),
            "abcdefghijklmnop" + std::string("abcdefghijklmnopabc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> back;
        std::string error;
        ASSERT_TRUE(Unpack(c.image, back, &error)) << error;
        EXPECT_EQ(std::string(back.begin(), back.end()), c.expected);
    }
}

// A buffer passed in with the decoder's spare room must be filled in place: the pointer stays the
// same, and `length` counts only the unpacked bytes, not the spare.
TEST(DecompressLZ4, FillsAGivenOutput)
{
    const std::vector<uint8_t> image = Image(' ', 5, Concat({{0x50}, Bytes("hello")}));
    HeapBuffer out = AllocateHeapBuffer(5 + kLZ4OutputSpare);
    uint8_t* given = out.get();
    uint64_t length = 0;
    ASSERT_TRUE(DecompressLZ4(image.data(), image.size(), out, length));
    EXPECT_EQ(out.get(), given);
    EXPECT_EQ(std::string(given, given + length), "hello");
}

TEST(DecompressLZ4, RefusesDamagedImages)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        // A fragment of the expected message, so that an image refused for a different reason
        // fails the test.
        const char* reason;
    };
    const std::vector<uint8_t> abcd = Bytes("abcd");
    // Each image is meant to break one rule. For the short offset, token 0x52 asks for 5 literals
    // and a match of 4 + 2 = 6 at offset 5, where at most 5 are allowed. In "no final literals"
    // the output is complete at 8 bytes, yet the closing token is missing. The byte 0x7F is 127
    // and requires an extension byte, which does not follow; 0x80 with 0, 0, 1 points 65,536 back
    // when only 4 bytes exist.
    const Case cases[] = {
        {"wrong magic", Concat({{'L', 'Z', '5', ' '}, std::vector<uint8_t>(13, 0)}), "not an LZ4 image"},
        {"header only", Header(' ', 0, 16), "without sequences"},
        {"length the image cannot hold", Image(' ', 10000, {0x00, 0x00}), "larger than the image can hold"},
        {"offset 0", Image(' ', 8, Concat({{0x40}, abcd, {0x00, 0x00, 0x00}})), "offset below 4"},
        {"offset before the start", Image(' ', 9, Concat({{0x40}, abcd, {0x05, 0x00, 0x00}})), "before the start"},
        {"short offset, longer match", Image(' ', 11, Concat({{0x52}, Bytes("abcde"), {0x05, 0x00, 0x00}})),
            "longer than its short offset"},
        {"literals past the image", Image(' ', 5, Concat({{0x50}, Bytes("abc")})), "past the end of the image"},
        {"literals past the length", Image(' ', 3, Concat({{0x50}, Bytes("hello")})), "past the unpacked length"},
        {"truncated offset", Image(' ', 8, Concat({{0x40}, abcd, {0x04}})), "truncated in a match offset"},
        {"match past the length", Image(' ', 7, Concat({{0x40}, abcd, {0x04, 0x00, 0x00}})),
            "match runs past the unpacked length"},
        {"length other than the header's", Image(' ', 6, Concat({{0x50}, Bytes("hello")})), "other than its header"},
        {"no final literals", Image(' ', 8, Concat({{0x40}, abcd, {0x04, 0x00}})), "literals-only"},
        {"truncated literal length", Image(' ', 20, {0xF0}), "truncated in a literal length"},
        {"LZ4e truncated match extension", Image('e', 300, Concat({{0x4F}, abcd, {0x7F}})),
            "truncated in a match length"},
        {"LZ4e far offset before the start", Image('e', 30, Concat({{0x4F}, abcd, {0x80, 0, 0, 1}, {0x00}})),
            "before the start"},
        {"LZ4 match extension truncated", Image(' ', 40, Concat({{0x4F}, abcd, {0x04, 0x00}})),
            "truncated in a match length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> back;
        std::string error;
        EXPECT_FALSE(Unpack(c.image, back, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
