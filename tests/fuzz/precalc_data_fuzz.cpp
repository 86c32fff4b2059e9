// The plain precalculated-data file: the input becomes the data file of the three-man type Q
// (and of its 2-bit summary's ".details" file), loaded with LoadGlobalSubregister into a fresh
// register as the program loads a type. Byte 0 picks the form: bit 0 a file of the right size
// (the input repeated), bit 1 the summary with the rest as ".details", bit 2 forced disk access.
// A file that does not fit its type is refused with a message and nothing is thrown; a loaded
// register answers every index.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "globreg/precalc_file_name.h"
#include "globreg/register_loader.h"
#include "problems/program_options.h"

namespace {

// The three-man type Q: 40,960 positions.
constexpr uint64_t kPositions = 40960;

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    fuzz::Expect(out.good(), "a data file could not be written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const bool ready = [] {
        SetPrecalcStartupDirectory(fuzz::ProcessFolder());
        std::filesystem::create_directories(fuzz::ProcessFolder() / "Precalc");
        AskForGlobalRegisterRecompression = 0;
        return true;
    }();
    fuzz::Expect(ready, "no start-up folder");
    const uint8_t form = data[0];
    GlobalRegisterForceDiskAccess = (form & 4) != 0;
    const std::vector<uint8_t> rest(data + 1, data + size);

    TGlobalRegister probe(KeyOfName("Q"));
    const std::filesystem::path plain = GetPrecalcFileName(probe, PrecalcFileKind::Plain, false, false);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(plain.parent_path(), ignored))
        std::filesystem::remove(entry.path(), ignored);

    std::vector<uint8_t> bytes;
    if (form & 2) {
        // A summary of a quarter byte per position; the input is its ".details" file.
        bytes.assign(kPositions / 4, 0);
        for (size_t i = 0; i < bytes.size() && !rest.empty(); ++i)
            bytes[i] = rest[i % rest.size()];
        WriteBytes(plain.string() + ".details", rest);
    } else if ((form & 1) && !rest.empty()) {
        const size_t width = 1 + (form >> 4) % 2;
        bytes.resize(kPositions * width);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = rest[i % rest.size()];
    } else {
        bytes = rest;
    }
    WriteBytes(plain, bytes);

    TGlobalRegisterManager manager;
    manager.SetMemoryQuota(uint64_t(1) << 28);
    TGlobalRegister reg(KeyOfName("Q"));
    if (!LoadGlobalSubregister(manager, reg, false, false))
        return 0;
    // Both ends, the middle and indexes the input picks.
    std::vector<uint64_t> indexes = {0, 1, reg.GetPositionCount() / 2, reg.GetPositionCount() - 1};
    for (size_t i = 0; i + 2 <= rest.size() && i < 16; i += 2)
        indexes.push_back((rest[i] | rest[i + 1] << 8) * 7 % reg.GetPositionCount());
    for (const uint64_t index : indexes)
        reg.IsMateAtIndex(index);
    return 0;
}
