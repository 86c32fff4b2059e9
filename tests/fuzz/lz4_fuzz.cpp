// The "LZ4 " / "LZ4e" / "LZ42" unpacker: DecompressLZ4 on the input as an image, as the .tmpReg
// and precalculated-data loaders call it on a file's bytes. It answers false for a damaged image
// and throws nothing; an image it accepts must unpack to its header's length.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "packing/lz4_packers.h"

namespace {

uint32_t HeaderLength(const uint8_t* data, size_t size)
{
    // "LZ42" keeps the unpacked length at offset 12, the others at offset 4.
    const size_t at = size >= 4 && std::memcmp(data, "LZ42", 4) == 0 ? 12 : 4;
    uint32_t length = 0;
    if (size >= at + 4)
        std::memcpy(&length, data + at, 4);
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HeapBuffer output;
    uint64_t unpackedLength = 0;
    std::string error;
    if (DecompressLZ4(data, size, output, unpackedLength, &error))
        fuzz::Expect(unpackedLength == HeaderLength(data, size), "an accepted image differs from its header's length");
    return 0;
}
