/*
 * Each case writes byte images of one small type into a `Precalc` folder below a scratch startup
 * directory, runs the loader on a fresh register and compares what the register answers with the
 * bytes written. The fixture switches the program-wide loading options and puts them back
 * afterwards, so cases can set them freely. The file name picks the format, the options pick disk
 * or memory, and a recording prompt, created before the load, collects the messages shown. Damaged
 * images are derived from the good ones, and most of them must be refused with exactly one message
 * naming the file.
 */
#include "globreg/register_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "globreg/global_register.h"
#include "globreg/precalc_file_name.h"
#include "packing/lz4_packers.h"
#include "packing/random_access_lzw_buffer.h"
#include "platform/prompt.h"
#include "problems/program_options.h"
#include "support/recording_prompt.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

using namespace RandomAccessLZWBuffer;

// The three-man type Q: 40,960 positions.
constexpr uint64_t kPositions = 40960;
constexpr const char* kProbe = "Ka1 Qb3 kh8";

// One byte per position: the flags byte 0, then mate lengths 1 to 6.
std::vector<uint8_t> TypeData()
{
    // The vector starts zeroed and the loop begins at 1, which is what keeps entry 0 as the flags
    // byte. Entry 777 becomes 1 + 777 % 6 = 4.
    std::vector<uint8_t> data(kPositions);
    for (uint64_t i = 1; i < kPositions; ++i)
        data[i] = static_cast<uint8_t>(1 + i % 6);
    return data;
}

// The length is passed explicitly because the data holds zero bytes, starting with entry 0, at
// which a C-string constructor would stop.
std::string Bytes(const uint8_t* data, uint64_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Packs in a scratch folder of its own, so the image never appears in the fixture's `Precalc`
// folder until a test writes it there. The checks are `EXPECT`, since an `ASSERT` cannot be used
// in a function that returns a value.
std::string PackedLzw(const std::vector<uint8_t>& data)
{
    ScratchDir scratch;
    CRandomAccessLZWBuffer<uint8_t, 16384, 1, false> packer;
    EXPECT_TRUE(packer.PackElements(data.size(), data.data()));
    const std::string path = scratch.File("image");
    EXPECT_TRUE(packer.SaveImage(path, false, 0));
    return ScratchDir::Read(path);
}

// Takes `length` bytes, as reported by the compressor, whatever the size of the buffer behind
// `image`.
std::string Lz4Image(const std::vector<uint8_t>& data)
{
    HeapBuffer image;
    uint64_t length = 0;
    EXPECT_TRUE(CompressLZ4(data.data(), data.size(), image, length));
    return Bytes(image.get(), length);
}

// A folder of data files, the options of the load, and a manager with room to spare.
class RegisterLoaderTest : public testing::Test {
protected:
    // Saves the startup directory and the options before changing anything, because they are
    // program-wide and outlive the test.
    void SetUp() override
    {
        m_previousStartup = PrecalcStartupDirectory();
        SetPrecalcStartupDirectory(m_scratch.Path());
        std::filesystem::create_directory(m_scratch.File("Precalc"));
        // TearDown restores these by index, so the order here and there must stay the same: 0
        // forced disk, 1 packing level, 2 the save question.
        m_options = {GlobalRegisterForceDiskAccess, UseDataPackedForRandomAccess, AskIfSaveAfterDecompressAllToMem};
        m_manager.SetMemoryQuota(uint64_t(1) << 30);
    }
    void TearDown() override
    {
        GlobalRegisterForceDiskAccess = m_options[0];
        UseDataPackedForRandomAccess = m_options[1];
        AskIfSaveAfterDecompressAllToMem = m_options[2];
        SetPrecalcStartupDirectory(m_previousStartup);
    }
    // Replaces a file of the same name, which the loops over cases rely on, and returns the full
    // path that the messages are compared with.
    std::string Write(const std::string& file, const std::string& bytes)
    {
        return m_scratch.Write("Precalc/" + file, bytes);
    }
    // One load of a fresh register of type Q.
    std::unique_ptr<TGlobalRegister> Load(bool& loaded)
    {
        // The probe position only supplies the type key; its own entry is not looked up. The
        // register is returned even when the load fails, so the caller must check `loaded` before
        // reading values.
        auto reg = std::make_unique<TGlobalRegister>(PieceCountKey(BoardOf(kProbe)));
        loaded = LoadGlobalSubregister(m_manager, *reg, false, false);
        return reg;
    }
    void ExpectValues(const TGlobalRegister& reg)
    {
        const std::vector<uint8_t> data = TypeData();
        // The first entry after the flags byte, one inside and the very last one; their stored
        // lengths are 2, 4 and 4.
        for (uint64_t i : {uint64_t(1), uint64_t(777), kPositions - 1})
            EXPECT_EQ(reg.IsMateAtIndex(i), HalfMovesOfStoredMate(data[i], 1)) << i;
    }

    ScratchDir m_scratch;
    std::filesystem::path m_previousStartup;
    std::array<uint8_t, 3> m_options{};
    TGlobalRegisterManager m_manager;
};

TEST_F(RegisterLoaderTest, ForcedDiskAccessReadsAPlainFileFromDisk)
{
    GlobalRegisterForceDiskAccess = 1;
    const std::vector<uint8_t> data = TypeData();
    Write("Q.precalc", Bytes(data.data(), data.size()));
    bool loaded = false;
    auto reg = Load(loaded);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(reg->IsOnDisk());
    // A register that reads from disk takes no memory, while the same file read whole takes 40,960
    // bytes in the next test.
    EXPECT_EQ(reg->GetMemorySize(), 0u);
    ExpectValues(*reg);
}

TEST_F(RegisterLoaderTest, APlainFileIsReadIntoMemoryWithoutForcedDiskAccess)
{
    GlobalRegisterForceDiskAccess = 0;
    const std::vector<uint8_t> data = TypeData();
    Write("Q.precalc", Bytes(data.data(), data.size()));
    bool loaded = false;
    auto reg = Load(loaded);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(reg->IsOnDisk());
    EXPECT_EQ(reg->GetMemorySize(), kPositions);
    ExpectValues(*reg);
}

TEST_F(RegisterLoaderTest, ForcedDiskAccessKeepsPackedBlocksOnDisk)
{
    GlobalRegisterForceDiskAccess = 1;
    Write("Q.precalc.packed.lzw", PackedLzw(TypeData()));
    bool loaded = false;
    auto reg = Load(loaded);
    ASSERT_TRUE(loaded);
    // An `ASSERT`, because the next line dereferences the packed buffer, which is null for a
    // register that is not packed.
    ASSERT_TRUE(reg->IsRandomAccessPacked());
    EXPECT_TRUE(reg->GetPackedBuffer()->IsFileBacked());
    ExpectValues(*reg);
}

TEST_F(RegisterLoaderTest, APackedLz4FileBlocksTheLoadAtPackingLevel3)
{
    UseDataPackedForRandomAccess = 3;
    Write("Q.precalc.packed.lz4", Lz4Image(TypeData()));
    // Starts as true, so the test passes only if the loader writes false itself.
    bool loaded = true;
    Load(loaded);
    EXPECT_FALSE(loaded);
}

TEST_F(RegisterLoaderTest, BelowPackingLevel2APackedFileIsUnpackedWhole)
{
    GlobalRegisterForceDiskAccess = 0;
    Write("Q.precalc.packed.lzw", PackedLzw(TypeData()));
    // The same packed file serves both levels: unpacking it into memory leaves it where it is, and
    // each round builds its own register.
    for (uint8_t level : {0, 1}) {
        SCOPED_TRACE(int(level));
        UseDataPackedForRandomAccess = level;
        bool loaded = false;
        auto reg = Load(loaded);
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(reg->IsRandomAccessPacked());
        EXPECT_EQ(reg->GetPackedBuffer(), nullptr);
        EXPECT_EQ(reg->GetMemorySize(), kPositions);
        ExpectValues(*reg);
    }
}

TEST_F(RegisterLoaderTest, AnUnpackedFileIsSavedWholeWhenTheUserAsks)
{
    GlobalRegisterForceDiskAccess = 0;
    UseDataPackedForRandomAccess = 0;
    AskIfSaveAfterDecompressAllToMem = 1;
    Write("Q.precalc.packed.lzw", PackedLzw(TypeData()));
    // Must exist before the load, since the question comes up while the file is being unpacked.
    // Recorded boxes read as caption, a bar, then text.
    RecordingPrompt prompt(platform::PromptAnswer::Yes);
    bool loaded = false;
    auto reg = Load(loaded);
    ASSERT_TRUE(loaded);
    const std::string plain = m_scratch.File("Precalc/Q.precalc");
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0], "Pytanie|Save full decompressed data file " + plain + "?");
    EXPECT_EQ(prompt.shown[1], "Info|File saved.");
    const std::vector<uint8_t> data = TypeData();
    // The saved file equals the source bytes in full, flags byte included, so it can later be
    // loaded as a plain file.
    EXPECT_EQ(ScratchDir::Read(plain), Bytes(data.data(), data.size()));
}

TEST_F(RegisterLoaderTest, AnLz4ImageIsUnpackedIntoMemory)
{
    GlobalRegisterForceDiskAccess = 0;
    Write("Q.precalc.lz4", Lz4Image(TypeData()));
    bool loaded = false;
    auto reg = Load(loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(reg->GetMemorySize(), kPositions);
    ExpectValues(*reg);
}

TEST_F(RegisterLoaderTest, AQuarterSizedFileIsASummaryThatNeedsItsDetails)
{
    GlobalRegisterForceDiskAccess = 1;
    // 40,960 / 4 = 10,240 bytes, which leaves two bits for a position. The byte 0x55 holds the
    // value 1 in each of its four two-bit fields.
    Write("Q.precalc", std::string(kPositions / 4, '\x55'));
    bool loaded = true;
    Load(loaded);
    EXPECT_FALSE(loaded);

    const std::vector<uint8_t> data = TypeData();
    // The summary written above stays in place; adding the details file is the only change that
    // turns the refusal into a load.
    Write("Q.precalc.details", Bytes(data.data(), data.size()));
    auto reg = Load(loaded);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(reg->IsSummaryMode());
    EXPECT_TRUE(reg->HasSummaryWorkBuffers());
    // The details byte of position 5 is 6 (1 + 5 % 6), yet the answer is 1, the value in the
    // summary's two-bit fields.
    EXPECT_EQ(reg->IsMateAtIndex(5), 1);
}

// A plain file of the wrong size is named and still used: a short one from disk, so that the
// entries past its end answer unknown instead of being read past a buffer; a long one as usual.
TEST_F(RegisterLoaderTest, APlainFileOfTheWrongSizeIsNamedAndUsedWhereItReaches)
{
    struct Case {
        const char* name;
        int64_t sizeChange;
        uint8_t forceDisk;
        bool onDisk;
    };
    const Case cases[] = {
        {"ShortInMemory", -3, 0, true},
        {"ShortOnDisk", -3, 1, true},
        {"LongInMemory", +3, 0, false},
        {"LongOnDisk", +3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalRegisterForceDiskAccess = c.forceDisk;
        std::vector<uint8_t> data = TypeData();
        // The sizes become 40,957 and 40,963. The filler 7 lies outside the values 0 to 6 of the
        // real data, so an entry read from the surplus would stand out.
        data.resize(data.size() + c.sizeChange, 7);
        const std::string path = Write("Q.precalc", Bytes(data.data(), data.size()));
        RecordingPrompt prompt;
        bool loaded = false;
        auto reg = Load(loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(reg->IsOnDisk(), c.onDisk);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0],
            std::string("Ostrzeżenie|Data file size and/or its header seems improper:\n\n") + path +
                "\n\nFile size=" + std::to_string(data.size()) + "\nExpected file size=40960");
        const std::vector<uint8_t> full = TypeData();
        // The last index here is 40,956, the final entry that the short file of 40,957 bytes still
        // holds.
        for (uint64_t i : {uint64_t(1), uint64_t(777), kPositions - 4})
            EXPECT_EQ(reg->IsMateAtIndex(i), HalfMovesOfStoredMate(full[i], 1)) << i;
        const uint16_t last = reg->IsMateAtIndex(kPositions - 1);
        if (c.sizeChange < 0)
            EXPECT_EQ(last, kUnknownMate);
        else
            EXPECT_EQ(last, HalfMovesOfStoredMate(full[kPositions - 1], 1));
    }
}

// Damaged files, as fixed-seed mutations of the three files of a small type: none may crash or
// pass without a message, and none yields data but a plain file of the wrong size, which is used
// where it reaches.
struct Damage {
    const char* name;
    const char* file;
    uint8_t forceDisk;
};

// Inherits the folder, options and `Load` of the plain fixture; the parameter adds only which file
// is damaged and whether disk access is forced.
class DamagedFileTest : public RegisterLoaderTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsRefusedOrUsedWhereItReachesWithAMessage)
{
    const Damage& d = GetParam();
    GlobalRegisterForceDiskAccess = d.forceDisk;
    const std::vector<uint8_t> data = TypeData();
    const std::string file = d.file;
    const std::string whole = file == "Q.precalc" ? Bytes(data.data(), data.size())
        : file == "Q.precalc.lz4"                 ? Lz4Image(data)
                                                  : PackedLzw(data);
    // The fixed seed repeats the same truncation lengths on every run with a given standard
    // library, so a failing index can be reproduced.
    std::mt19937 random(34);
    const bool plain = file == "Q.precalc";
    // `loads` is the expected outcome: true just for plain files of the wrong size, including
    // truncated ones.
    struct Mutant {
        std::string bytes;
        bool loads;
    };
    std::vector<Mutant> mutants;
    // Truncations anywhere.
    for (int i = 0; i < 12; ++i)
        mutants.push_back({whole.substr(0, std::uniform_int_distribution<size_t>(0, whole.size() - 1)(random)), plain});
    // The header's length, size and flags fields.
    auto flip = [&](size_t at, uint8_t mask) {
        std::string mutant = whole;
        mutant[at] = static_cast<char>(mutant[at] ^ mask);
        mutants.push_back({mutant, false});
    };
    if (file == "Q.precalc") {
        flip(0, 0x10);
        flip(0, 0x80);
        mutants.push_back({whole + "x", true});
    } else if (file == "Q.precalc.lz4") {
        flip(4, 0x01);  // unpacked length
        flip(6, 0x40);
        flip(0, 0x20);   // magic
        flip(16, 0xF0);  // the first token's literal count
    } else {
        flip(0, 0x01);  // end offset
        flip(8, 0x01);  // element count
        flip(10, 0x01);
        flip(16, 0x20);  // block length
        flip(24, 0x08);  // flags
        flip(24, 0x04);  // 16-bit elements for a one-letter type
        flip(32, 0x01);  // directory: the first block's offset
        flip(46, 0x01);  // directory: the second block's offset beyond the end
    }
    for (size_t i = 0; i < mutants.size(); ++i) {
        SCOPED_TRACE(i);
        Write(file, mutants[i].bytes);
        RecordingPrompt prompt;
        // Starts as the opposite of the expected result, so a loader that leaves the variable
        // untouched fails the check.
        bool loaded = !mutants[i].loads;
        auto reg = Load(loaded);
        EXPECT_EQ(loaded, mutants[i].loads);
        EXPECT_EQ(prompt.shown.size(), 1u);
        // The count above is an `EXPECT` and does not stop the test, so an empty list has to be
        // kept away from the index.
        if (!prompt.shown.empty()) {
            EXPECT_NE(prompt.shown[0].find(m_scratch.File("Precalc/" + file)), std::string::npos) << prompt.shown[0];
        }
    }
}

const Damage kDamages[] = {
    {"PlainOnDisk", "Q.precalc", 1},
    {"PlainInMemory", "Q.precalc", 0},
    {"Lz4", "Q.precalc.lz4", 0},
    {"PackedOnDisk", "Q.precalc.packed.lzw", 1},
    {"PackedInMemory", "Q.precalc.packed.lzw", 0},
};
// The suite uses the name field as the test's suffix, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Loader, DamagedFileTest, testing::ValuesIn(kDamages),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RegisterLoaderTest, ABrokenPackedBlockShowsWhenItIsRead)
{
    GlobalRegisterForceDiskAccess = 1;
    // The header and directory stay intact, so the load accepts the file; the damage shows only
    // when the block holding the last position is unpacked. The garbled span is 32 bytes, ending 8
    // bytes before the end of the image.
    std::string image = PackedLzw(TypeData());
    // Garble the code stream of the last block.
    for (size_t i = image.size() - 40; i < image.size() - 8; ++i)
        image[i] = static_cast<char>(0xFF);
    Write("Q.precalc.packed.lzw", image);
    bool loaded = false;
    auto reg = Load(loaded);
    ASSERT_TRUE(loaded);
    // A block that cannot be unpacked answers unknown rather than a wrong mate length, and the
    // register remembers the damage.
    EXPECT_EQ(reg->IsMateAtIndex(kPositions - 1), kUnknownMate);
    EXPECT_TRUE(reg->IsDamaged());
}

}  // namespace
