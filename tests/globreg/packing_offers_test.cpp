/*
 * Checks how register data are packed: the names of packed files, the run-length image, the
 * questions put to the user and the bucketed LZ4e file. Images are compared byte by byte with
 * sizes worked out by hand, and compressed output is unpacked again and compared with its source.
 * A recording prompt supplies the answers and keeps the texts shown, so the tests can tell a
 * refusal from a silent failure. The options are global variables, so tests that change them hold
 * a guard that restores them.
 */
#include "globreg/packing_offers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "globreg/global_register.h"
#include "globreg_test_support.h"
#include "packing/lz4_packers.h"
#include "platform/prompt.h"
#include "problems/program_options.h"
#include "support/recording_prompt.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Keeps the options the offers read.
class OptionsGuard {
public:
    OptionsGuard() : m_ask(AskForGlobalRegisterRecompression), m_language(LanguageId) {}
    // Restoring in the destructor also covers a test that a failed ASSERT leaves early.
    ~OptionsGuard()
    {
        AskForGlobalRegisterRecompression = m_ask;
        LanguageId = m_language;
    }

private:
    uint8_t m_ask;
    int32_t m_language;
};

// The copy through memcpy permits offsets that are not aligned for the type. The caller must make
// sure that four bytes exist at the offset, as nothing is checked here.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}
uint64_t U64At(const std::string& bytes, size_t at)
{
    uint64_t v;
    std::memcpy(&v, bytes.data() + at, 8);
    return v;
}

std::vector<uint8_t> Unpack(const std::string& image)
{
    HeapBuffer out;
    uint64_t length = 0;
    EXPECT_TRUE(DecompressLZ4(reinterpret_cast<const uint8_t*>(image.data()), image.size(), out, length));
    // A failed unpacking is reported by the EXPECT above and gives an empty vector, so the
    // caller's size check fails instead of reading through a null buffer.
    return out ? std::vector<uint8_t>(out.get(), out.get() + length) : std::vector<uint8_t>();
}

struct NameCase {
    const char* name;
    const char* path;
    bool lzw;
    const char* expected;  // null: no name
};
// Only the upper-case ending .LZ4 is dropped before the new one is added: X.LZ4 gives
// X.packed.lz4, but Q.precalc.lz4 keeps its ending and grows by .packed.lz4. The flag alone picks
// lzw or lz4, whatever the source was called.
const NameCase kNameCases[] = {
    {"PrecalcPacked", "Qrr_.precalc", false, "Qrr_.precalc.packed.lz4"},
    {"PrecalcLzw", "Qrr_.precalc", true, "Qrr_.precalc.packed.lzw"},
    {"Lz4NameLosesItsExtension", "X.LZ4", false, "X.packed.lz4"},
    {"Lz4NameWithFolder", "D/Qrr_.precalc.LZ4", true, "D/Qrr_.precalc.packed.lzw"},
    {"LowerCaseLz4IsAppendedTo", "Q.precalc.lz4", false, "Q.precalc.lz4.packed.lz4"},
};

TEST(GetPackedFileName, NamesThePackedVersions)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        std::string out;
        ASSERT_TRUE(GetPackedFileName(c.path, out, c.lzw));
        EXPECT_EQ(out, c.expected);
    }
}

TEST(EncodeRunLengthImage, RunsOfOneValueFillEachBlockWithSixteenPairs)
{
    // Two blocks of 2048 bytes. A pair is a value and a code of 0x7F plus the number of repeats,
    // so 5, 0xFE stands for 1 + 127 = 128 bytes, and 16 pairs fill a block.
    const std::vector<uint8_t> data(4096, 5);
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeRunLengthImage(data.data(), data.size(), image));
    std::vector<uint8_t> stream;
    for (int i = 0; i < 16; ++i)
        stream.insert(stream.end(), {5, 0xFE});
    // The image is 8 bytes of header, a 4-byte offset for each of the two blocks and 2 * 32 bytes
    // of streams: 8 + 8 + 64 = 80.
    ASSERT_EQ(image.size(), 80u);
    EXPECT_EQ(U32At(image, 0), 80u);
    EXPECT_EQ(U32At(image, 4), 2u);
    // Block offsets count from the start of the streams, not of the image, so the first is 0 and
    // the second 32.
    EXPECT_EQ(U32At(image, 8), 0u);
    EXPECT_EQ(U32At(image, 12), 32u);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 16, image.begin() + 48), stream);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 48, image.end()), stream);
}

TEST(EncodeRunLengthImage, RunsStopAtTheBlockEndAndLiteralsStayAlone)
{
    // 2047 of 0xFF, then 3 of 7 across the block boundary, then 1, 2.
    std::vector<uint8_t> data(2047, 0xFF);
    // The first 7 is byte 2047, the last of block 0, and the other two open block 1. Each block
    // must decode by itself, so the run of three may not cross over.
    data.insert(data.end(), {7, 7, 7, 1, 2});
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeRunLengthImage(data.data(), data.size(), image));
    // 2047 = 1 + 127 repeated 15 times, then 1 + 126: 32 bytes; then 7 alone ends block 0.
    const size_t streams = 8 + 4 * 2;
    ASSERT_EQ(image.size(), streams + 33 + 4);
    EXPECT_EQ(U32At(image, 12), 33u);
    EXPECT_EQ(image[streams + 30], 0xFF);
    // The last run of 0xFF has 127 bytes, one value and 126 repeats: 0x7F + 126 = 0xFD.
    EXPECT_EQ(image[streams + 31], 0xFD);
    EXPECT_EQ(image[streams + 32], 7);
    // Two sevens take a value and the code for one repeat, 0x80, while 1 and 2 stand alone without
    // a code.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + streams + 33, image.end()), (std::vector<uint8_t>{7, 0x80, 1, 2}));
}

TEST(EncodeRunLengthImage, RefusesAValueFromTheRunCodes)
{
    // A literal between 0x80 and 0xFE could not be told from a repeat code when decoding. The
    // cases are both ends of that range and a value inside it; 0xFF lies outside and is allowed as
    // data.
    for (const uint8_t bad : {uint8_t(0x80), uint8_t(0x90), uint8_t(0xFE)}) {
        std::vector<uint8_t> data(3000, 1);
        // Index 2500 lies in the second block, so checking the first one alone would miss it.
        data[2500] = bad;
        std::vector<uint8_t> image;
        EXPECT_FALSE(EncodeRunLengthImage(data.data(), data.size(), image)) << int(bad);
    }
}

// A register of type Q (40,960 positions) read from a data file on disk.
class PackingOffersTest : public testing::Test {
protected:
    std::string WriteData(const std::vector<uint8_t>& data)
    {
        const std::string path =
            m_scratch.Write("Q.precalc", std::string(reinterpret_cast<const char*>(data.data()), data.size()));
        // The register takes over the open file, while the returned path is what the packing calls
        // use to name their output.
        m_reg.AttachDataFile(std::fopen(path.c_str(), "rb"));
        return path;
    }

    // Declared first and so destroyed last: the options are restored after the register and the
    // scratch directory are gone.
    OptionsGuard m_options;
    ScratchDir m_scratch;
    TGlobalRegister m_reg{KeyOfName("Q")};
};

TEST_F(PackingOffersTest, TheRunLengthImageIsWrittenAsOneLZ4eBlockAndTheDataMoveIntoMemory)
{
    const std::string path = WriteData(std::vector<uint8_t>(m_reg.GetPositionCount(), 5));
    // The prompt is not passed to the call below, so it must exist before that call for its answer
    // to count.
    RecordingPrompt prompt(platform::PromptAnswer::Yes);
    ASSERT_TRUE(BuildRunLengthImage(m_reg, path));
    EXPECT_FALSE(m_reg.IsOnDisk());
    ASSERT_NE(m_reg.Data(), nullptr);
    // Reading a mate through the register after the move shows that the attached data are usable:
    // a stored 5 answers as 9.
    EXPECT_EQ(m_reg.IsMateAtIndex(100), 9);
    ASSERT_EQ(prompt.shown.size(), 1u);
    // 20 blocks of 32 stream bytes: 8 + 80 + 640 bytes for 40,960 positions.
    EXPECT_EQ(prompt.shown[0], "Pytanie|Possible mem.save ratio = 1.78%. Continue?");
    const std::string file = ScratchDir::Read(path + ".packed.lz4");
    EXPECT_EQ(file.substr(0, 4), "LZ4e");
    const std::vector<uint8_t> image = Unpack(file);
    ASSERT_EQ(image.size(), 728u);
    EXPECT_EQ(U32At(image, 4), 20u);
    // The last of the 20 offsets stands at byte 8 + 4 * 19 = 84 and must be 19 * 32 = 608.
    EXPECT_EQ(U32At(image, 8 + 4 * 19), 19u * 32);
}

TEST_F(PackingOffersTest, ARunCodeValueInTheDataFailsWithoutAMessage)
{
    std::vector<uint8_t> data(m_reg.GetPositionCount(), 2);
    // Index 31000 falls into block 15 of 20, so the encoder has already done much of its work when
    // it fails. No question may have been asked by then.
    data[31000] = 0x90;
    const std::string path = WriteData(data);
    RecordingPrompt prompt(platform::PromptAnswer::Yes);
    EXPECT_FALSE(BuildRunLengthImage(m_reg, path));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(fs::exists(path + ".packed.lz4"));
}

TEST_F(PackingOffersTest, ADeclinedImageIsNotWritten)
{
    const std::string path = WriteData(std::vector<uint8_t>(m_reg.GetPositionCount(), 1));
    RecordingPrompt prompt(platform::PromptAnswer::No);
    EXPECT_FALSE(BuildRunLengthImage(m_reg, path));
    // The ratio is known only after encoding, so the question comes once, before anything is
    // written.
    EXPECT_EQ(prompt.shown.size(), 1u);
    EXPECT_FALSE(fs::exists(path + ".packed.lz4"));
}

TEST_F(PackingOffersTest, AShortDataFileIsAReadError)
{
    // The file has 100 bytes where the register expects 40,960. A partial read must not be
    // attached, hence the null data at the end.
    const std::string path = WriteData(std::vector<uint8_t>(100, 1));
    RecordingPrompt prompt(platform::PromptAnswer::Yes);
    LanguageId = 1;
    EXPECT_FALSE(BuildRunLengthImage(m_reg, path));
    EXPECT_EQ(prompt.shown, std::vector<std::string>{"Error|Error reading data from disk"});
    EXPECT_EQ(m_reg.Data(), nullptr);
}

struct OfferCase {
    const char* name;
    const char* type;
    uint8_t option;
    uint8_t level;
    std::vector<const char*> offered;  // the kinds asked, in order
    bool summary = false;              // the data are a 2-bit summary
};

class OfferTest : public testing::TestWithParam<OfferCase> {};

TEST_P(OfferTest, AsksForTheVersionsTheOptionAndTheTypeAllow)
{
    const OfferCase& c = GetParam();
    OptionsGuard options;
    AskForGlobalRegisterRecompression = c.option;
    LanguageId = 1;
    TGlobalRegister reg(KeyOfName(c.type));
    // A fresh register of six men starts in the summary form; the loader decides by the file.
    reg.SetSummaryMode(c.summary);
    RecordingPrompt prompt(platform::PromptAnswer::No);
    // No file D/x.precalc is needed, because every offer is answered with No and the test looks
    // only at the questions.
    OfferGlobalRegisterPacking(reg, "D/x.precalc", c.level);
    // This must stop the test on a mismatch, since the loop indexes the shown texts by the
    // expected count.
    ASSERT_EQ(prompt.shown.size(), c.offered.size());
    for (size_t i = 0; i < c.offered.size(); ++i) {
        EXPECT_NE(prompt.shown[i].find(std::string("(") + c.offered[i] + " for random access)"), std::string::npos)
            << prompt.shown[i];
        EXPECT_EQ(prompt.shown[i].rfind("Question|", 0), 0u);
        // The name of the file, 11 characters long, has to close the question.
        EXPECT_EQ(prompt.shown[i].substr(prompt.shown[i].size() - 11), "D/x.precalc");
    }
}

// In these cases the lower of option and level sets how far the list simple, LZW, LZ4e goes:
// option 3 with level 2 gives the same as option 2 with level 3. Types of two letters get no
// offer, four letters lose the simple one, and the summary form removes the rest.
const OfferCase kOfferCases[] = {
    {"OptionOneTwoLetters", "Qr", 1, 3, {}},
    {"OptionOneThreeLetters", "Qrr", 1, 3, {"simple"}},
    {"OptionTwoThreeLetters", "Qrr", 2, 3, {"simple", "LZW"}},
    {"OptionThreeThreeLetters", "Qrr", 3, 3, {"simple", "LZW", "LZ4e"}},
    {"OptionThreeFourLetters", "QRrr", 3, 3, {"LZW", "LZ4e"}},
    {"OptionThreeLevelTwo", "Qrr", 3, 2, {"simple", "LZW"}},
    {"OptionThreeTwoLetters", "Qr", 3, 3, {}},
    {"OptionZero", "Qrr", 0, 3, {}},
    {"LevelZero", "Qrr", 3, 0, {}},
    {"SummaryFormTakesNoLZW", "QRrr", 3, 3, {}, true},
};
INSTANTIATE_TEST_SUITE_P(OfferGlobalRegisterPacking, OfferTest, testing::ValuesIn(kOfferCases),
    [](const auto& param) { return std::string(param.param.name); });

// PackLZ4eFile over a source of the given size; each bucket's stream unpacks to its bytes.
class PackLZ4eFileTest : public testing::TestWithParam<uint64_t> {};

TEST_P(PackLZ4eFileTest, WritesOneStreamPerBucket)
{
    const uint64_t size = GetParam();
    ScratchDir scratch;
    std::string source(size, '\0');
    // The second term changes every 2048 bytes, so the source does not simply repeat its first 256
    // bytes, and data taken from a wrong place are likely to show.
    for (uint64_t i = 0; i < size; ++i)
        source[i] = static_cast<char>((i * 7) ^ (i >> 11));
    const std::string sourcePath = scratch.Write("data", source);
    const std::string path = scratch.File("data.packed.lz4");
    // The pointer lent to PackLZ4eFile stays owned here, so that function must not close it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(sourcePath.c_str(), "rb"), std::fclose);
    ASSERT_TRUE(PackLZ4eFile(path, file.get(), size, 6));

    const std::string packed = ScratchDir::Read(path);
    // Rounds up: one byte more than a bucket gives two, the second holding a single byte.
    const uint64_t buckets = (size + kLZ4eBucketBytes - 1) / kLZ4eBucketBytes;
    const uint64_t streamsStart = 32 + 8 * buckets;
    // The first field adds the 32-byte header and the streams but leaves out the offset table, so
    // it is smaller than the file by 8 bytes per bucket.
    EXPECT_EQ(U64At(packed, 0), 32 + packed.size() - streamsStart);
    EXPECT_EQ(U64At(packed, 8), size);
    EXPECT_EQ(U64At(packed, 16), kLZ4eBucketBytes);
    // The last argument of the call, 6, comes back here as four bytes. The explicit length of 8 is
    // needed because the literal contains zero bytes.
    EXPECT_EQ(packed.substr(24, 8), std::string("\x06\0\0\0LZ4e", 8));
    for (uint64_t b = 0; b < buckets; ++b) {
        SCOPED_TRACE(b);
        const uint64_t start = U64At(packed, 32 + 8 * b);
        // Only starts are stored, counted from the beginning of the file, so a stream ends where
        // the next begins and the last one at the end of the file.
        const uint64_t end = b + 1 < buckets ? U64At(packed, 32 + 8 * (b + 1)) : packed.size();
        const uint64_t length = std::min(kLZ4eBucketBytes, size - b * kLZ4eBucketBytes);
        if (b == 0) {
            EXPECT_EQ(start, streamsStart);
        }
        // The block header the file leaves out.
        std::string block("LZ4e", 4);
        // The second field is the packed size including the 16-byte header, 4 for the mark and 12
        // for these fields. Without this header Unpack could not read a bare stream.
        const uint32_t fields[3] = {static_cast<uint32_t>(length), static_cast<uint32_t>(16 + end - start), 0};
        block += std::string(reinterpret_cast<const char*>(fields), sizeof fields) + packed.substr(start, end - start);
        const std::vector<uint8_t> bytes = Unpack(block);
        EXPECT_TRUE(bytes ==
            std::vector<uint8_t>(source.begin() + static_cast<ptrdiff_t>(b * kLZ4eBucketBytes),
                source.begin() + static_cast<ptrdiff_t>(b * kLZ4eBucketBytes + length)));
    }
    // The log must open with the last bucket, whose index is one less than the count. Its Packed
    // figure counts source bytes, so it reaches the full size at 100%.
    const std::string log = ScratchDir::Read(path + ".log");
    EXPECT_EQ(log.rfind("Compressed bucket " + std::to_string(buckets - 1) + ". Packed " + std::to_string(size) +
                      " of " + std::to_string(size) + " (100%). Compression ratio ",
                  0),
        0u)
        << log;
}

INSTANTIATE_TEST_SUITE_P(PackLZ4eFile, PackLZ4eFileTest, testing::Values(kLZ4eBucketBytes, kLZ4eBucketBytes + 1),
    [](const auto& param) { return param.param == kLZ4eBucketBytes ? "OneBucket" : "TwoBuckets"; });

TEST(PackLZ4eFile, AShortSourceFailsAndLeavesNoPackedFile)
{
    ScratchDir scratch;
    const std::string sourcePath = scratch.Write("data", std::string(1000, 'a'));
    const std::string path = scratch.File("data.packed.lz4");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(sourcePath.c_str(), "rb"), std::fclose);
    // The call promises 2000 bytes but the source ends after 1000. The half-made packed file must
    // go, while the log stays behind.
    EXPECT_FALSE(PackLZ4eFile(path, file.get(), 2000, 0));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(path + ".log"));
}

}  // namespace
