// The .packed.lzw loader: the input is a whole file, loaded with LoadPackedFile both whole and
// file-backed by the reader class its header names (element width, block length, dictionary).
// A load answers false for a file it refuses; Get and FindMaxValue throw std::runtime_error for
// a damaged block, UnpackAll answers an empty result. Both forms read the same bytes, so they
// must agree on every answer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "packing/random_access_lzw_buffer.h"

namespace {

using namespace RandomAccessLZWBuffer;

// Elements a whole unpack may cost; larger counts are only sampled.
constexpr uint64_t kMaxUnpackedElements = uint64_t(1) << 22;
constexpr uint32_t kMaxIndexes = 4;

// The element and whether Get threw.
struct TGot {
    uint32_t value = 0;
    bool thrown = false;
    bool operator==(const TGot&) const = default;
};

TGot GetElement(CRandomAccessPackedBufferBase& buffer, uint64_t index, bool wholeBlock)
{
    try {
        return {buffer.Get(index, wholeBlock), false};
    } catch (const std::runtime_error&) {
        return {0, true};
    }
}

template <typename T, uint32_t BLOCK>
void Load(const std::string& path, bool simple, uint64_t count, const uint8_t* data, size_t size)
{
    // Readers are kept from input to input, as the program keeps them from load to load: each
    // load starts afresh, and seeding a dictionary costs more than most loads.
    using TBuffer = CRandomAccessLZWBuffer<T, BLOCK, 8, true>;
    static TBuffer simpleWhole(true), simpleBacked(true), extendedWhole(false), extendedBacked(false);
    TBuffer& whole = simple ? simpleWhole : extendedWhole;
    TBuffer& backed = simple ? simpleBacked : extendedBacked;
    const bool loaded = whole.LoadPackedFile(path, false);
    fuzz::Expect(backed.LoadPackedFile(path, true) == loaded, "whole and file-backed loads disagree");
    if (!loaded)
        return;
    fuzz::Expect(!whole.IsFileBacked() && backed.IsFileBacked(), "a load took the other form");

    // Both ends, the middle and a few indexes the input picks.
    std::vector<uint64_t> indexes = {0, count - 1, count / 2};
    for (size_t i = 0; i + 8 <= size && i < 64; i += 8) {
        uint64_t pick;
        std::memcpy(&pick, data + size - 8 - i, sizeof pick);
        indexes.push_back(count ? pick % count : pick);
    }
    indexes.push_back(count);  // past the end: always refused
    std::vector<TGot> got;
    for (const uint64_t index : indexes)
        for (const bool block : {false, true}) {
            const TGot fromWhole = GetElement(whole, index, block);
            fuzz::Expect(GetElement(backed, index, block) == fromWhole, "whole and file-backed Get disagree");
            got.push_back(fromWhole);
        }
    fuzz::Expect(got.back().thrown, "Get read past the element count");

    if (count > kMaxUnpackedElements)
        return;
    const TUnpackedElements all = whole.UnpackAll();
    std::set<uint64_t> maxIndexes;
    uint32_t maxValue = 0;
    bool maxFound = true;
    try {
        maxValue = backed.FindMaxValue(maxIndexes, kMaxIndexes);
    } catch (const std::runtime_error&) {
        maxFound = false;
    }
    fuzz::Expect(maxFound == (all.m_pData != nullptr || count == 0), "UnpackAll and FindMaxValue disagree");
    if (!all.m_pData)
        return;
    fuzz::Expect(all.m_ullCount == count, "UnpackAll gave another element count");
    const T* elements = reinterpret_cast<const T*>(all.m_pData.get());
    for (size_t i = 0; i < indexes.size(); ++i)
        if (indexes[i] < count)
            fuzz::Expect(!got[2 * i].thrown && got[2 * i].value == elements[indexes[i]], "Get and UnpackAll disagree");
    for (const uint64_t index : maxIndexes)
        fuzz::Expect(index > 0 && index < count && elements[index] == maxValue, "FindMaxValue named a wrong index");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput("input.packed.lzw", data, size);
    TPackedLZWHeader header{};
    std::memcpy(&header, data, std::min(size, sizeof header));
    const bool simple = (header.m_ullEndOffset & kSimpleDictionaryBit) != 0;
    const bool wide = (header.m_usFlags & kPackedFlagWideElements) != 0;
    const uint64_t count = header.m_ullElementCount;
    if (header.m_uiBlockLength == 8192) {
        if (wide)
            Load<uint16_t, 8192>(path, simple, count, data, size);
        else
            Load<uint8_t, 8192>(path, simple, count, data, size);
    } else if (wide) {
        Load<uint16_t, 16384>(path, simple, count, data, size);
    } else {
        Load<uint8_t, 16384>(path, simple, count, data, size);
    }
    return 0;
}
