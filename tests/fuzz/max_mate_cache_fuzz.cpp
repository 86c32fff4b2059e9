// The cache of the longest mates of a type: the input becomes MaxMateIndexesCache/Q.idx beside
// the data file of the three-man type Q, read with LoadMaxMateIndexes as the window's browse
// reads it. It throws nothing; a cache it uses holds only indexes of the type, as many as the
// file's size gives, and a cache it refuses adds none.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "globreg/max_mate_indexes.h"
#include "globreg/precalc_file_name.h"

namespace {

constexpr uint64_t kPositions = 40960;

// The register of type Q read from a data file older than every cache written after it.
TGlobalRegister& Register()
{
    static TGlobalRegister* reg = [] {
        const std::filesystem::path folder = fuzz::ProcessFolder();
        SetPrecalcStartupDirectory(folder);
        std::filesystem::create_directories(folder / "Precalc");
        std::filesystem::create_directories(folder / "MaxMateIndexesCache");
        auto* made = new TGlobalRegister(KeyOfName("Q"));
        const std::string path = GetPrecalcFileName(*made, PrecalcFileKind::Plain, false, false).string();
        std::vector<char> data(kPositions);
        for (uint64_t i = 1; i < kPositions; ++i)
            data[i] = static_cast<char>(i % 5);
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        made->AttachDataFile(std::fopen(path.c_str(), "rb"));
        return made;
    }();
    return *reg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGlobalRegister& reg = Register();
    fuzz::Expect(reg.IsOnDisk(), "the data file is not attached");
    {
        std::ofstream out(GetMaxMateIndexesFileName(reg), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        fuzz::Expect(out.good(), "the cache could not be written");
    }
    std::set<uint64_t> indexes;
    const uint16_t maxMate = LoadMaxMateIndexes(reg, indexes);
    if (maxMate == kNoMaxMateCache) {
        fuzz::Expect(indexes.empty(), "a refused cache added indexes");
        return 0;
    }
    fuzz::Expect(size >= 8 && size % 8 == 0, "a cache of a size no cache has was used");
    fuzz::Expect(indexes.size() <= (size - 8) / 8, "more indexes than the file holds");
    for (const uint64_t index : indexes)
        fuzz::Expect(index < reg.GetPositionCount(), "an index beyond the type was used");
    return 0;
}
