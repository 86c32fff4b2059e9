/*
 * Tests the packed buffer in memory, through files and on damaged files. Elements are packed in
 * blocks, saved as an image, loaded either whole or file-backed, and read back with Get, UnpackAll
 * and FindMaxValue for comparison with the source. The byte edits rely on the file layout: the end
 * offset with the dictionary flag at 0, the element count at 8, the block length at 16, the flags
 * at 24, and from 32 a directory of 8-byte block offsets. The reader of a packed file is built for
 * the same element type, block length and dictionary kind as its packer.
 */
#include "packing/random_access_lzw_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "packing/packing_test_data.h"
#include "platform/thread.h"
#include "support/scratch_dir.h"

using namespace RandomAccessLZWBuffer;
using packing_test::MateLikeValues;
using packing_test::RandomValues;

namespace {

using Reader8x8192 = CRandomAccessLZWBuffer<uint8_t, 8192, 8, true>;
using Reader16x16384 = CRandomAccessLZWBuffer<uint16_t, 16384, 8, true>;
using Reader16x8192 = CRandomAccessLZWBuffer<uint16_t, 8192, 8, true>;
using Reader8x16384 = CRandomAccessLZWBuffer<uint8_t, 16384, 8, true>;
using Writer8 = CRandomAccessLZWBuffer<uint8_t, 16384, 1, false>;
using Writer16 = CRandomAccessLZWBuffer<uint16_t, 16384, 1, false>;

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncates what was there, so a shorter image leaves no old tail behind. The stream closes on
// return, which puts the bytes in the file before a reader opens it.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies bytes instead of casting the pointer, so the offset needs no alignment. The caller must
// make sure that eight bytes exist at that offset.
uint64_t U64At(const std::vector<uint8_t>& bytes, size_t at)
{
    uint64_t v;
    std::memcpy(&v, bytes.data() + at, 8);
    return v;
}

void PutU64(std::vector<uint8_t>& bytes, size_t at, uint64_t v) { std::memcpy(bytes.data() + at, &v, 8); }

// A buffer of the class under test; readers get the dictionary kind, writers always the simple one.
template <typename Buffer>
std::unique_ptr<Buffer> Make(bool simple)
{
    // A class without a constructor from bool is default-constructed and ignores the argument, so
    // callers that depend on the kind ask UsesSimpleDictionary afterwards.
    if constexpr (requires { Buffer(true); })
        return std::make_unique<Buffer>(simple);
    else
        return std::make_unique<Buffer>();
}

// Values every dictionary holds when `simple`, else with the all-ones value too.
template <typename T>
std::vector<T> Data(size_t n, bool simple, uint32_t seed)
{
    std::vector<T> v = MateLikeValues<T>(n, seed);
    // The simple 16-bit dictionary ends at 1023 and cannot encode 0xFFFF, so that value is
    // replaced. Bytes need no change, since 255 is one of the 256 simple entries.
    if (simple && sizeof(T) == 2)
        for (T& x : v)
            x = static_cast<T>(x == 0xFFFF ? 1023 : x);
    return v;
}

template <typename T>
void ExpectSampledValues(CRandomAccessPackedBufferBase& buffer, const std::vector<T>& data)
{
    const uint64_t n = data.size();
    // The data must not be empty, or n - 1 wraps around. Besides the regular samples, the last
    // element of a block and the first of the next are read, where an error in splitting an index
    // into block and position would show.
    std::vector<uint64_t> indexes = {0, n - 1, n / 2};
    for (uint64_t i = 1; i < n; i += 211)
        indexes.push_back(i);
    for (uint64_t b = buffer.GetBlockSize(); b < n; b += buffer.GetBlockSize()) {
        indexes.push_back(b - 1);
        indexes.push_back(b);
    }
    // A failed assertion leaves only this helper; the calling test goes on.
    for (uint64_t i : indexes)
        ASSERT_EQ(buffer.Get(i, false), data[i]) << "index " << i;
}

template <typename T>
void ExpectUnpacksTo(CRandomAccessPackedBufferBase& buffer, const std::vector<T>& data)
{
    TUnpackedElements all = buffer.UnpackAll();
    ASSERT_TRUE(all.m_pData);
    // The count is checked before the bytes, so the comparison cannot run past a shorter result.
    ASSERT_EQ(all.m_ullCount, data.size());
    EXPECT_EQ(std::memcmp(all.m_pData.get(), data.data(), data.size() * sizeof(T)), 0);
}

}  // namespace

template <typename Buffer>
class PackedBufferInstance : public testing::Test {};

using AllInstances = testing::Types<Reader8x8192, Reader16x16384, Reader16x8192, Reader8x16384, Writer8, Writer16>;
TYPED_TEST_SUITE(PackedBufferInstance, AllInstances);

TYPED_TEST(PackedBufferInstance, RoundTripsInMemoryAndThroughFiles)
{
    ScratchDir scratch;
    using T = typename TypeParam::ElementType;
    for (bool simple : {true, false}) {
        auto packer = Make<TypeParam>(simple);
        if (!simple && packer->UsesSimpleDictionary())
            continue;  // writers have only the simple dictionary
        SCOPED_TRACE(simple ? "simple dictionary" : "extended dictionary");
        const uint32_t block = packer->GetBlockSize();
        // A single element, an exact multiple of the block length, and a partial last block of 17
        // elements.
        for (uint64_t count : {uint64_t(1), uint64_t(2) * block, uint64_t(2) * block + 17}) {
            SCOPED_TRACE(count);
            const std::vector<T> data = Data<T>(count, simple, static_cast<uint32_t>(count));
            ASSERT_TRUE(packer->PackElements(count, data.data()));
            ExpectSampledValues(*packer, data);
            ExpectUnpacksTo(*packer, data);
            // The saved file records the dictionary in bit 63; a reader built from that bit reads it.
            const std::string path = scratch.File("roundtrip.packed.lzw");
            ASSERT_TRUE(packer->SaveImage(path, true, sizeof(T) == 2 ? kPackedFlagWideElements : 0));
            const std::vector<uint8_t> file = ReadFileBytes(path);
            // The image in memory is eight bytes longer than the saved file.
            ASSERT_EQ(file.size(), packer->GetMemorySize() - 8);
            EXPECT_EQ((U64At(file, 0) & kSimpleDictionaryBit) != 0, packer->UsesSimpleDictionary());
            EXPECT_EQ(U64At(file, 0) & ~kSimpleDictionaryBit, file.size());
            for (bool keepOpen : {false, true}) {
                SCOPED_TRACE(keepOpen ? "file-backed" : "whole file");
                auto reader = Make<TypeParam>((U64At(file, 0) & kSimpleDictionaryBit) != 0);
                ASSERT_TRUE(reader->LoadPackedFile(path, keepOpen));
                EXPECT_EQ(reader->IsFileBacked(), keepOpen);
                const uint64_t blocks = (count + block - 1) / block;
                // File-backed, only the header and directory are counted: 32 bytes, 8 per block
                // and 8 more. Three blocks give 3 * 8 + 40 = 64, whatever the size of the packed
                // data.
                EXPECT_EQ(reader->GetSizeWithDirectory(), keepOpen ? blocks * 8 + 40 : file.size() + 8);
                ExpectSampledValues(*reader, data);
                ExpectUnpacksTo(*reader, data);
            }
        }
    }
}

TYPED_TEST(PackedBufferInstance, UpdateThrowsItsMessage)
{
    // Nothing has been packed or loaded, so Update must throw even on an empty buffer. The text is
    // compared in full, and any rewording fails here.
    auto buffer = Make<TypeParam>(true);
    try {
        buffer->Update(0, 1);
        FAIL() << "Update returned";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Call to Update for non-update'able instance of CRandomAccessLZWBuffer.");
    }
}

TYPED_TEST(PackedBufferInstance, RefusesAFileOfTheOtherBlockLength)
{
    ScratchDir scratch;
    auto packer = Make<TypeParam>(true);
    const std::vector<typename TypeParam::ElementType> data(20000, 3);
    ASSERT_TRUE(packer->PackElements(data.size(), data.data()));
    const std::string path = scratch.File("blocklength.packed.lzw");
    ASSERT_TRUE(packer->SaveImage(path, false, 0));
    std::vector<uint8_t> file = ReadFileBytes(path);
    // Only the block length at offset 16 changes. The rest of the file stays as the packer wrote
    // it, so the refusal comes from comparing this field with the class's own block length.
    const uint32_t other = packer->GetBlockSize() == 8192 ? 16384 : 8192;
    std::memcpy(file.data() + 16, &other, 4);
    WriteFileBytes(path, file);
    auto reader = Make<TypeParam>(true);
    EXPECT_FALSE(reader->LoadPackedFile(path, false));
    EXPECT_FALSE(reader->LoadPackedFile(path, true));
}

TEST(CRandomAccessLZWBuffer, WriterPackFileWritesChunksWithTrailingZeros)
{
    ScratchDir scratch;
    // Chunks of one block: every block is followed by the 8 zero bytes of its chunk.
    const std::vector<uint8_t> data = MateLikeValues<uint8_t>(3 * 16384 + 100, 21);
    const std::string source = scratch.File("chunks.precalc");
    WriteFileBytes(source, data);
    const std::string path = scratch.File("chunks.packed.lzw");
    Writer8 writer;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(writer.PackFileInChunks(path, in, data.size(), kPackedFlagCombinationIndex, 16384));
    std::fclose(in);

    const std::vector<uint8_t> file = ReadFileBytes(path);
    // The directory must be present before its entries are read below.
    ASSERT_GE(file.size(), 32u + 4 * 8);
    EXPECT_EQ(U64At(file, 0), file.size() | kSimpleDictionaryBit);
    EXPECT_EQ(U64At(file, 8), data.size());
    uint16_t flags;
    std::memcpy(&flags, file.data() + 24, 2);
    EXPECT_EQ(flags, kPackedFlagCombinationIndex);
    EXPECT_EQ(U64At(file, 32), 32u + 4 * 8);
    for (int b = 0; b < 4; ++b) {
        // A block ends where the next one starts, and the last ends with the file, so the eight
        // bytes before that point are the zeros of its chunk.
        const uint64_t next = b < 3 ? U64At(file, 32 + 8 * (b + 1)) : file.size();
        for (uint64_t i = next - 8; i < next; ++i)
            EXPECT_EQ(file[i], 0) << "block " << b;
    }

    // The writer always uses the simple dictionary, so the reader is built with true; its element
    // type and block length match the writer's.
    Reader8x16384 reader(true);
    ASSERT_TRUE(reader.LoadPackedFile(path, true));
    ExpectSampledValues(reader, data);
    ExpectUnpacksTo(reader, data);
}

TEST(CRandomAccessLZWBuffer, PackFileOfNoElementsWritesTheHeaderOnly)
{
    ScratchDir scratch;
    const std::string source = scratch.File("empty.precalc");
    WriteFileBytes(source, {});
    const std::string path = scratch.File("empty.packed.lzw");
    Writer16 writer;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(writer.PackFile(path, in, 0, kPackedFlagWideElements));
    std::fclose(in);
    const std::vector<uint8_t> file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), 32u);
    EXPECT_EQ(U64At(file, 0), 32u | kSimpleDictionaryBit);
    Reader16x16384 reader(true);
    ASSERT_TRUE(reader.LoadPackedFile(path, true));
    // Even without elements the pointer is set, which keeps a null pointer free to mean failure.
    EXPECT_TRUE(reader.UnpackAll().m_pData);
    EXPECT_THROW(reader.Get(0, false), std::runtime_error);
}

TEST(CRandomAccessLZWBuffer, FailedPackFileLeavesNoFile)
{
    ScratchDir scratch;
    const std::string path = scratch.File("failed.packed.lzw");
    const std::string source = scratch.File("failed.precalc");
    struct Case {
        const char* name;
        std::vector<uint16_t> data;
        uint64_t count;
    };
    // 1500 lies above the simple dictionary's 1023. In the second case the source holds 3 elements
    // while 40000 are announced, so reading runs dry.
    const Case cases[] = {
        {"value outside the simple dictionary", {1, 2, 3, 1500, 4}, 5},
        {"source shorter than the count", {1, 2, 3}, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a file left from the previous case could be taken for one written by this
        // attempt.
        std::filesystem::remove(path);
        WriteFileBytes(source,
            std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(c.data.data()),
                reinterpret_cast<const uint8_t*>(c.data.data() + c.data.size())));
        Writer16 writer;
        std::FILE* in = std::fopen(source.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        EXPECT_FALSE(writer.PackFile(path, in, c.count, kPackedFlagWideElements));
        std::fclose(in);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // A failed save keeps the previous file as it was.
    WriteFileBytes(path, {1, 2, 3});
    Writer16 writer;
    const std::vector<uint16_t> bad = {7, 1024};
    // The failed pack leaves nothing to save, so SaveImage must fail as well and must not touch
    // the three bytes already at the path.
    EXPECT_FALSE(writer.PackElements(bad.size(), bad.data()));
    EXPECT_FALSE(writer.SaveImage(path, true, kPackedFlagWideElements));
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    for (const auto& entry : std::filesystem::directory_iterator(testing::TempDir()))
        EXPECT_EQ(entry.path().string().find(path + ".tmp"), std::string::npos) << entry.path();
}

TEST(CRandomAccessLZWBuffer, PackFileRefusesFlagsOfTheOtherWidth)
{
    ScratchDir scratch;
    const std::string source = scratch.File("width.precalc");
    // 100 bytes hold 50 elements at either width, so a short source cannot be the reason for the
    // refusal.
    WriteFileBytes(source, std::vector<uint8_t>(100, 1));
    Writer8 writer;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_FALSE(writer.PackFile(scratch.File("width.packed.lzw"), in, 50, kPackedFlagWideElements));
    std::fclose(in);
}

// A badly compressing block is longer than 1.1 x BLOCK bytes; file-backed reads take it whole.
TEST(CRandomAccessLZWBuffer, ReadsABlockLongerThanTheNominalFileBuffer)
{
    ScratchDir scratch;
    // Uniform values of 10 bits cannot shrink much below 10 bits each, about 10240 bytes for 8192
    // elements. The zeros appended next fill two more blocks that pack tightly.
    std::vector<uint16_t> data = RandomValues<uint16_t>(8192, 8, 1023);
    data.resize(3 * 8192, 0);
    Reader16x8192 packer(true);
    ASSERT_TRUE(packer.PackElements(data.size(), data.data()));
    const std::string path = scratch.File("longblock.packed.lzw");
    ASSERT_TRUE(packer.SaveImage(path, false, kPackedFlagWideElements));
    const std::vector<uint8_t> file = ReadFileBytes(path);
    // 1.1 * 8192 is 9011.2, and the difference of the first two directory entries is the length of
    // block 0.
    ASSERT_GT(U64At(file, 40) - U64At(file, 32), 9011u);

    Reader16x8192 reader(true);
    ASSERT_TRUE(reader.LoadPackedFile(path, true));
    // Start, middle and end of the long block, then the first element after it and the last of the
    // file.
    for (uint64_t i : {uint64_t(0), uint64_t(4000), uint64_t(8191), uint64_t(8192), uint64_t(3 * 8192 - 1)})
        EXPECT_EQ(reader.Get(i, false), data[i]) << i;
}

TEST(CRandomAccessLZWBuffer, FindMaxValueSkipsAllOnesAndIndexZero)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        uint32_t limit;
        uint32_t max;
        std::set<uint64_t> indexes;
    };
    // The limit caps the indexes, not the search: limit 0 still returns 9. In the third case 30 is
    // skipped at index 0 and 255 as all-ones, so 7 is the maximum at 3, 5 and 6, and the limit of
    // 2 keeps the lowest two.
    const Case cases[] = {
        {"zeros and unknowns", {0, 255, 0, 0, 255, 0}, 2, 0, {2, 3}},
        {"limit 0", {0, 4, 9, 9, 255}, 0, 9, {}},
        {"maximum found late", {30, 1, 255, 7, 2, 7, 7}, 2, 7, {3, 5}},
        {"index 0 never counts", {9, 3, 3}, 5, 3, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader8x8192 buffer(false);
        ASSERT_TRUE(buffer.PackElements(c.data.size(), c.data.data()));
        std::set<uint64_t> indexes;
        EXPECT_EQ(buffer.FindMaxValue(indexes, c.limit), c.max);
        EXPECT_EQ(indexes, c.indexes);
    }
    // Across blocks, 16-bit.
    std::vector<uint16_t> wide(20000, 5);
    // Both maxima lie in the third block, as 17000 / 8192 is 2. Indexes of the value 5 from the
    // earlier blocks must not remain in the result.
    wide[17000] = 900;
    wide[19999] = 900;
    wide[100] = 0xFFFF;
    Reader16x8192 buffer(false);
    ASSERT_TRUE(buffer.PackElements(wide.size(), wide.data()));
    std::set<uint64_t> indexes;
    EXPECT_EQ(buffer.FindMaxValue(indexes, 10), 900u);
    EXPECT_EQ(indexes, (std::set<uint64_t>{17000, 19999}));
}

TEST(CRandomAccessLZWBuffer, KeepsTheUserValueAndFlagsInTheFile)
{
    ScratchDir scratch;
    const std::vector<uint8_t> data(5000, 2);
    Reader8x8192 packer(false);
    ASSERT_TRUE(packer.PackElements(data.size(), data.data()));
    // Must come before SaveImage, which writes the value into the file.
    packer.SetHeaderField(0xDEADBEEF);
    const std::string path = scratch.File("header.packed.lzw");
    ASSERT_TRUE(packer.SaveImage(path, true, kPackedFlagCombinationIndex));
    Reader8x8192 reader(false);
    ASSERT_TRUE(reader.LoadPackedFile(path, false));
    EXPECT_EQ(reader.GetHeaderField(), 0xDEADBEEFu);
    const std::vector<uint8_t> file = ReadFileBytes(path);
    // Compares only the low byte of the 16-bit flags field.
    EXPECT_EQ(file[24], kPackedFlagCombinationIndex);
    EXPECT_EQ(U64At(file, 0) & kSimpleDictionaryBit, 0u);
    // A file-backed image holds no blocks to save.
    ASSERT_TRUE(reader.LoadPackedFile(path, true));
    EXPECT_FALSE(reader.SaveImage(scratch.File("header2.packed.lzw"), false, 0));
}

TEST(CRandomAccessLZWBuffer, GetRefusesAnIndexOutsideTheBuffer)
{
    const std::vector<uint8_t> data(100, 2);
    Reader8x8192 buffer(true);
    EXPECT_THROW(buffer.Get(0, false), std::runtime_error);
    ASSERT_TRUE(buffer.PackElements(data.size(), data.data()));
    // Index 99 is the last element. 100 must be refused although a block has room for 8192, so the
    // limit is the element count and not the block length.
    EXPECT_EQ(buffer.Get(99, true), 2u);
    EXPECT_THROW(buffer.Get(100, false), std::runtime_error);
}

TEST(CRandomAccessLZWBuffer, ThreadsReadingOneBlockEachGetTheirValues)
{
    ScratchDir scratch;
    const std::vector<uint16_t> data = Data<uint16_t>(3 * 16384, false, 77);
    Reader16x16384 packer(false);
    ASSERT_TRUE(packer.PackElements(data.size(), data.data()));
    const std::string path = scratch.File("threads.packed.lzw");
    ASSERT_TRUE(packer.SaveImage(path, false, kPackedFlagWideElements));
    for (bool keepOpen : {false, true}) {
        SCOPED_TRACE(keepOpen ? "file-backed" : "in memory");
        Reader16x16384 reader(false);
        ASSERT_TRUE(reader.LoadPackedFile(path, keepOpen));
        // The threads only count mismatches here, and the test thread checks the total once they
        // have finished.
        std::atomic<int> wrong{0};
        std::vector<std::unique_ptr<platform::Thread>> threads;
        for (int t = 0; t < 12; ++t) {
            // The reader, data and counter are captured by reference and must outlive the threads,
            // while t is copied because the loop changes it.
            threads.push_back(platform::StartOwnThread([&, t] {
                // All indexes lie in block 1, so the threads compete for the same block. Starts 37
                // apart with a step of 331 mean that no two threads read the same index.
                for (uint64_t i = 16384 + t * 37; i < 16384 + 4000; i += 331)
                    if (reader.Get(i, false) != data[i])
                        wrong.fetch_add(1);
            }));
        }
        // Joining has to happen before the check and before the reader goes out of scope, since
        // the threads use both.
        for (const auto& th : threads)
            th->Join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

TEST(CRandomAccessLZWBuffer, RefusesDamagedFiles)
{
    ScratchDir scratch;
    const std::vector<uint8_t> data = MateLikeValues<uint8_t>(3 * 8192 + 5, 4);
    Reader8x8192 packer(false);
    ASSERT_TRUE(packer.PackElements(data.size(), data.data()));
    const std::string good = scratch.File("good.packed.lzw");
    ASSERT_TRUE(packer.SaveImage(good, false, 0));
    const std::vector<uint8_t> file = ReadFileBytes(good);
    // Offset 40 is the second directory entry, the start of block 1. The four blocks put the
    // directory at bytes 32 to 63.
    const uint64_t d1 = U64At(file, 40);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh copy of the good file, so it carries just the damage its name
    // tells.
    auto edited = [&](const char* name, auto edit) {
        std::vector<uint8_t> b = file;
        edit(b);
        cases.push_back({name, b});
    };
    edited("truncated", [](auto& b) { b.resize(b.size() - 1); });
    edited("header only", [](auto& b) { b.resize(32); });
    edited("short header", [](auto& b) { b.resize(20); });
    edited("end offset past the file", [](auto& b) { PutU64(b, 0, b.size() + 1); });
    // The extended dictionary leaves bit 63 clear, so a plain number can be stored at offset 0
    // without changing the dictionary kind.
    edited("end offset inside the directory", [](auto& b) { PutU64(b, 0, 40); });
    edited("more elements than the directory holds", [](auto& b) { PutU64(b, 8, 400 * 8192); });
    // 2^63 - 1 elements would need 2^50 directory entries.
    edited("huge element count", [](auto& b) { PutU64(b, 8, ~uint64_t(0) >> 1); });
    edited("directory descending", [&](auto& b) { PutU64(b, 48, d1 - 1); });
    edited("first block inside the directory", [](auto& b) { PutU64(b, 32, 40); });
    edited("block longer than its elements can need", [](auto& b) {
        // The offset is written before the resize, so both use the old size and agree. That leaves
        // the excess length of the last block, which holds only 5 elements, as the flaw to detect.
        PutU64(b, 0, b.size() + 20000);
        b.resize(b.size() + 20000, 0);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.File("damaged.packed.lzw");
        WriteFileBytes(path, c.bytes);
        for (bool keepOpen : {false, true}) {
            Reader8x8192 reader(false);
            EXPECT_FALSE(reader.LoadPackedFile(path, keepOpen)) << keepOpen;
            // A failed load must leave the reader empty: no open file and no readable element.
            EXPECT_FALSE(reader.IsFileBacked());
            EXPECT_THROW(reader.Get(0, false), std::runtime_error);
        }
    }
    Reader8x8192 reader(false);
    EXPECT_FALSE(reader.LoadPackedFile(scratch.File("missing.packed.lzw"), false));
}

TEST(CRandomAccessLZWBuffer, ReportsADamagedBlockWhenDecoding)
{
    ScratchDir scratch;
    const std::vector<uint8_t> data = MateLikeValues<uint8_t>(2 * 8192, 6);
    Reader8x8192 packer(true);
    ASSERT_TRUE(packer.PackElements(data.size(), data.data()));
    const std::string path = scratch.File("badcode.packed.lzw");
    ASSERT_TRUE(packer.SaveImage(path, false, 0));
    std::vector<uint8_t> file = ReadFileBytes(path);
    // The first code of block 1 becomes 511, far above the 256 seeded entries.
    const uint64_t block1 = U64At(file, 40);
    file[block1] = 0xFF;
    // The 9-bit code takes all of the first byte and the lowest bit of the second. The OR keeps
    // the other seven bits, which belong to the next code.
    file[block1 + 1] |= 0x01;
    WriteFileBytes(path, file);
    for (bool keepOpen : {false, true}) {
        SCOPED_TRACE(keepOpen ? "file-backed" : "in memory");
        Reader8x8192 reader(true);
        // Loading succeeds because header and directory are intact; the bad code shows only when
        // its block is decoded.
        ASSERT_TRUE(reader.LoadPackedFile(path, keepOpen));
        // Block 0 stays readable. Block 1 makes Get and FindMaxValue throw, whereas UnpackAll
        // reports the failure through a null pointer.
        EXPECT_EQ(reader.Get(5, false), data[5]);
        EXPECT_THROW(reader.Get(8192 + 5, false), std::runtime_error);
        EXPECT_FALSE(reader.UnpackAll().m_pData);
        std::set<uint64_t> indexes;
        EXPECT_THROW(reader.FindMaxValue(indexes, 3), std::runtime_error);
    }
}
