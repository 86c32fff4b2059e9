// The first-pass failure log that a second verification pass reads (PrecalcFailures<type>.txt):
// ReadSecondPassIndexes takes the index that opens each line. The low 12 bits of the first two
// input bytes give the type's position count less one (1 to 4096), the rest is the log. It
// throws nothing; it sets only entries below the count, each a number the log writes before a
// comma.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "solve/precalc_verification.h"

namespace {

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint64_t positions = 1 + (data[0] | static_cast<uint64_t>(data[1] & 0x0F) << 8);
    const std::string path = fuzz::WriteInput("PrecalcFailuresQ.txt", data + 2, size - 2);
    std::unique_ptr<std::FILE, TFileCloser> log(std::fopen(path.c_str(), "r"));
    fuzz::Expect(log != nullptr, "the log could not be opened");
    std::vector<bool> bits(positions, false);
    fuzz::Expect(ReadSecondPassIndexes(log.get(), positions, bits), "the log was not read");
    fuzz::Expect(bits.size() == positions, "the index set changed its size");
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    for (uint64_t index = 0; index < positions; ++index)
        if (bits[index])
            fuzz::Expect(text.find(std::to_string(index) + ",") != std::string::npos,
                "an index the log does not write");
    return 0;
}
