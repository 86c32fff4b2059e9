// Damaged images and files from a fixed seed: the decoders must refuse or decode them without
// reading or writing outside their buffers (the sanitizers watch), and every truncation fails.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include "packing/lz4_packers.h"
#include "packing/packing_test_data.h"
#include "packing/random_access_lzw_buffer.h"
#include "support/scratch_dir.h"

using namespace RandomAccessLZWBuffer;
using packing_test::MateLikeValues;
using packing_test::RandomValues;

namespace {

constexpr uint32_t kSeed = 0x5EED2024;

// Unpacks into a block of exactly the header's length, so any write past it is caught.
bool UnpackExact(const std::vector<uint8_t>& image)
{
    uint64_t length = 0;
    uint32_t header = 0;
    if (image.size() >= 16)
        std::memcpy(&header, image.data() + (image[3] == '2' ? 12 : 4), 4);
    // A length the image cannot hold is refused before any write; don't allocate it.
    const bool plausible = image.size() > 16 && header <= 255 * (image.size() - 16);
    HeapBuffer out = AllocateHeapBuffer(plausible ? header : 0);
    if (!DecompressLZ4(image.data(), image.size(), out, length))
        return false;
    EXPECT_EQ(length, header);
    return true;
}

std::vector<uint8_t> Flip(std::vector<uint8_t> bytes, std::mt19937& rng, size_t hotRegion)
{
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < flips; ++i) {
        // Half the flips land in the header and directory, where lengths and offsets live.
        const size_t span = (rng() & 1) != 0 ? std::min(hotRegion, bytes.size()) : bytes.size();
        bytes[rng() % span] ^= static_cast<uint8_t>(1u << (rng() % 8));
    }
    return bytes;
}

// True when every read went through; false when one found a damaged block.
template <typename Buffer>
bool ReadEverything(Buffer& buffer, uint64_t count)
{
    try {
        buffer.UnpackAll();
        for (uint64_t i = 0; i < count; i += 997)
            buffer.Get(i, false);
        std::set<uint64_t> indexes;
        buffer.FindMaxValue(indexes, 4);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

template <typename Buffer, typename T>
void FuzzPackedFile(const std::vector<T>& data, const char* name, int mutations)
{
    ScratchDir scratch;
    Buffer packer(false);
    ASSERT_TRUE(packer.PackElements(data.size(), data.data()));
    const std::string path = scratch.File(name);
    ASSERT_TRUE(packer.SaveImage(path, false, sizeof(T) == 2 ? kPackedFlagWideElements : 0));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t headerAndDirectory = 32 + 8 * ((data.size() + packer.GetBlockSize() - 1) / packer.GetBlockSize());

    // The same readers load one damaged file after another.
    Buffer wholeReader(false);
    Buffer fileReader(false);
    std::mt19937 rng(kSeed);
    int refused = 0, readWhole = 0, damagedBlocks = 0;
    for (int m = 0; m < mutations; ++m) {
        const bool truncate = m % 3 == 0;
        std::vector<uint8_t> damaged = file;
        if (truncate)
            damaged.resize(rng() % file.size());
        else
            damaged = Flip(damaged, rng, headerAndDirectory);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
        }
        for (bool keepOpen : {false, true}) {
            Buffer& reader = keepOpen ? fileReader : wholeReader;
            const bool loaded = reader.LoadPackedFile(path, keepOpen);
            if (truncate) {
                EXPECT_FALSE(loaded) << "truncated to " << damaged.size();
            }
            if (!loaded)
                ++refused;
            else
                (ReadEverything(reader, data.size()) ? readWhole : damagedBlocks)++;
        }
    }
    // Each outcome occurs: refused loads, damaged blocks found when read, and harmless flips.
    EXPECT_GT(refused, 0);
    EXPECT_GT(readWhole, 0);
    EXPECT_GT(damagedBlocks, 0);
}

}  // namespace

TEST(PackingFuzz, DecompressLZ4RefusesTruncationsAndSurvivesBitFlips)
{
    std::vector<uint8_t> text = RandomValues<uint8_t>(600, 3, 3);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>('a' + text[i] + (i % 50 == 0 ? 10 : 0));
    const std::vector<std::vector<uint8_t>> inputs = {MateLikeValues<uint8_t>(3000, 1), text,
        std::vector<uint8_t>(400, 7), RandomValues<uint8_t>(300, 4, 255)};
    std::mt19937 rng(kSeed);
    int accepted = 0;
    int refused = 0;
    for (const auto& input : inputs) {
        for (auto packer : {CompressLZ4, CompressLZ4e}) {
            HeapBuffer packed;
            uint64_t length = 0;
            ASSERT_TRUE(packer(input.data(), input.size(), packed, length));
            const std::vector<uint8_t> image(packed.get(), packed.get() + length);
            ASSERT_TRUE(UnpackExact(image));
            for (size_t cut = 0; cut < image.size(); ++cut)
                ASSERT_FALSE(UnpackExact(std::vector<uint8_t>(image.begin(), image.begin() + cut))) << cut;
            for (int m = 0; m < 1500; ++m)
                (UnpackExact(Flip(image, rng, 16)) ? accepted : refused)++;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);  // flipped literal bytes still decode, to other bytes
}

TEST(PackingFuzz, DamagedPackedFilesFailToLoadOrDecodeCleanly)
{
    FuzzPackedFile<CRandomAccessLZWBuffer<uint8_t, 8192, 8, true>>(MateLikeValues<uint8_t>(3 * 8192 + 77, 5),
        "fuzz8.packed.lzw", 120);
    FuzzPackedFile<CRandomAccessLZWBuffer<uint16_t, 8192, 8, true>>(MateLikeValues<uint16_t>(2 * 8192 + 9, 6),
        "fuzz16.packed.lzw", 120);
}
