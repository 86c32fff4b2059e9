// The LZW block decoder: LZWDecodeBlock on the input as one block's code stream, as a packed
// buffer decodes a block of its file. The first byte picks the element width and block length
// (bits 0-1) and the simple or the extended dictionary (bit 2); the next two bytes the block's
// element count, the two after them how many elements are wanted. The decoder answers 0 for a
// damaged stream and throws nothing; what it decodes must pack again into a stream that decodes
// to the same elements.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "packing/lzw_codec.h"

namespace {

using namespace RandomAccessLZWBuffer;

constexpr size_t kControlBytes = 5;

uint32_t U16At(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }

template <typename T, uint32_t BLOCK>
struct TCodec {
    explicit TCodec(bool simple)
    {
        if (simple)
            SeedSimpleDictionary(master, static_cast<T>(sizeof(T) == 1 ? 255 : 1023));
        else
            SeedDictionary(master, LZWParameters<T, BLOCK>::kFill);
        slot = std::make_unique<LZWDecodeSlot<T, BLOCK>>(master);
        encoder = std::make_unique<LZWBlockEncoder<T, BLOCK>>(master);
    }

    LZWSeededDictionary<T, BLOCK> master;
    std::unique_ptr<LZWDecodeSlot<T, BLOCK>> slot;
    std::unique_ptr<LZWBlockEncoder<T, BLOCK>> encoder;
};

template <typename T, uint32_t BLOCK>
void Decode(bool simple, const uint8_t* control, const uint8_t* stream, size_t length)
{
    static TCodec<T, BLOCK> simpleCodec(true), extendedCodec(false);
    TCodec<T, BLOCK>& codec = simple ? simpleCodec : extendedCodec;
    const uint32_t capacity = 1 + U16At(control) % BLOCK;
    const uint32_t want = 1 + U16At(control + 2) % capacity;
    const uint32_t produced = LZWDecodeBlock(codec.master, *codec.slot, want, capacity, stream, length);
    if (produced == 0)
        return;
    fuzz::Expect(produced >= want && produced <= capacity, "the decoder produced outside [want, capacity]");

    const std::vector<T> elements(codec.slot->Output(), codec.slot->Output() + produced);
    std::vector<uint8_t> packed(2 * size_t(produced) + 16);
    const uint32_t bytes = LZWEncodeBlock(*codec.encoder, packed.data(), packed.size(), elements.data(), produced);
    fuzz::Expect(bytes != 0, "decoded elements do not pack again");
    fuzz::Expect(LZWDecodeBlock(codec.master, *codec.slot, produced, produced, packed.data(), bytes) == produced,
        "a packed block does not decode whole");
    fuzz::Expect(std::equal(elements.begin(), elements.end(), codec.slot->Output()),
        "a packed block decodes to other elements");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kControlBytes)
        return 0;
    const bool simple = (data[0] & 4) != 0;
    const uint8_t* control = data + 1;
    const uint8_t* stream = data + kControlBytes;
    const size_t length = size - kControlBytes;
    switch (data[0] & 3) {
    case 0: Decode<uint8_t, 8192>(simple, control, stream, length); break;
    case 1: Decode<uint8_t, 16384>(simple, control, stream, length); break;
    case 2: Decode<uint16_t, 8192>(simple, control, stream, length); break;
    default: Decode<uint16_t, 16384>(simple, control, stream, length); break;
    }
    return 0;
}
