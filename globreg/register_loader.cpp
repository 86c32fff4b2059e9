#include "globreg/register_loader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "globreg/global_register.h"
#include "globreg/packing_offers.h"
#include "globreg/precalc_file_name.h"
#include "globreg/register_file_support.h"
#include "packing/lz4_packers.h"
#include "packing/random_access_lzw_buffer.h"
#include "platform/atomic_file.h"
#include "platform/memory.h"
#include "platform/prompt.h"
#include "problems/program_options.h"

namespace {

namespace fs = std::filesystem;
using namespace RandomAccessLZWBuffer;

// Types of at least this many men may index by combination mappings.
constexpr unsigned kMinMappedMen = 6;
// Names of at least this many letters may hold two-byte entries.
constexpr size_t kMinWideLetters = 4;
// The flag bits a data file's first byte may carry.
constexpr uint8_t kKnownPrecalcFlags = kPrecalcFlagPawnsOn48Squares | kPrecalcFlagMappings | kPrecalcFlagWideEntries;
constexpr uint16_t kKnownPackedFlags = kPackedFlagCombinationIndex | kPackedFlagWideElements;
constexpr uint8_t kUnfinishedEntry = 0xFF;

// The program-wide answer to the decompress question.
enum : uint8_t { kNotAsked = 0, kAnsweredYes = 1, kAnsweredNo = 2 };
std::atomic<uint8_t> g_decompressAnswer{kNotAsked};

using globreg::ByLanguage;
using globreg::FilePointer;
using globreg::InformationCaption;
using globreg::QuestionCaption;
using globreg::WarningCaption;

// A damaged file is named and not used.
void ReportDamaged(const std::string& path, const std::string& reason)
{
    platform::TellProgram(WarningCaption(), "Data file seems damaged:\n\n" + path + "\n\n" + reason,
        platform::PromptIcon::Warning);
}

bool Present(const fs::path& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

std::optional<uint64_t> SizeOf(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    return static_cast<uint64_t>(size);
}

std::optional<uint8_t> FirstByte(std::FILE* file)
{
    uint8_t byte = 0;
    if (!file || std::fseek(file, 0, SEEK_SET) != 0 || std::fread(&byte, 1, 1, file) != 1)
        return std::nullopt;
    return byte;
}

// The in-memory limit: three quarters of physical memory while data are generated, else half.
uint64_t LoadLimit(bool busy)
{
    const uint64_t total = platform::TotalPhysicalMemory();
    const uint64_t limit = busy ? total / 4 * 3 + total % 4 * 3 / 4 : total / 2;
    return std::min<uint64_t>(limit, static_cast<uint64_t>(INT64_MAX));
}

// The element width the flags (unknown: set) and the name give.
uint8_t WidthOf(const TGlobalRegister& reg, std::optional<uint8_t> flags)
{
    const bool wide = !flags || (*flags & kPrecalcFlagWideEntries) != 0;
    return !reg.IsCustom() && wide && reg.TypeName().size() >= kMinWideLetters ? 2 : 1;
}

// The bytes of the register's data in its present form.
uint64_t DataLength(const TGlobalRegister& reg)
{
    const uint64_t n = reg.GetPositionCount();
    return reg.IsSummaryMode() ? n / 4 : n * reg.ElementWidth();
}

template <typename T, uint32_t Block>
std::unique_ptr<CRandomAccessPackedBufferBase> MakeReader(bool simpleDictionary)
{
    return std::make_unique<CRandomAccessLZWBuffer<T, Block, 8, true>>(simpleDictionary);
}

// The load of a packed file: unpacked whole.
bool UnpackPackedFile(TGlobalRegisterManager& manager, TGlobalRegister& reg, bool busy, bool keepOnDisk,
    const fs::path& packed, const fs::path& packedAlt, const fs::path& plain, const fs::path& plainAlt)
{
    if (UseDataPackedForRandomAccess >= 2)
        return false;
    const bool opened =
        (Present(packedAlt) && CreatePackedBuffer(manager, reg, packedAlt.string(), keepOnDisk, false)) ||
        (Present(packed) && CreatePackedBuffer(manager, reg, packed.string(), keepOnDisk, busy));
    if (!opened)
        return false;
    TUnpackedElements all = reg.GetPackedBuffer()->UnpackAll();
    if (!all.m_pData) {
        if (!busy)
            return false;
        uint8_t answer = g_decompressAnswer.load(std::memory_order_relaxed);
        if (answer == kNotAsked) {
            const platform::PromptAnswer reply = platform::AskProgram(InformationCaption(),
                "Not enough memory to load all the data unpacked.\n\nLet program use some data from disk and "
                "decompress?",
                platform::PromptIcon::Information, platform::PromptButtons::YesNo);
            answer = reply == platform::PromptAnswer::Yes ? kAnsweredYes : kAnsweredNo;
            g_decompressAnswer.store(answer, std::memory_order_relaxed);
        }
        return answer == kAnsweredYes;
    }
    const uint64_t bytes = all.m_ullCount * reg.ElementWidth();
    reg.AttachData(std::move(all.m_pData), bytes);
    if (AskIfSaveAfterDecompressAllToMem != 0) {
        const std::string name = !plain.empty() ? plain.string() : plainAlt.string();
        const platform::PromptAnswer reply =
            platform::AskProgram(QuestionCaption(), "Save full decompressed data file " + name + "?",
                platform::PromptIcon::Question, platform::PromptButtons::YesNo);
        if (reply == platform::PromptAnswer::Yes) {
            // A failed or interrupted write leaves no partial file under the data file's name.
            platform::AtomicFile out(name);
            const bool saved =
                out.IsOpen() && (bytes == 0 || std::fwrite(reg.Data(), 1, bytes, out.Get()) == bytes) && out.Commit();
            if (saved)
                platform::TellProgram("Info", "File saved.", platform::PromptIcon::Information);
            else
                platform::TellProgram(InformationCaption(), "Error saving file " + name,
                    platform::PromptIcon::Information);
        }
    }
    return true;
}

// The load of the plain data file.
bool LoadPlainFile(TGlobalRegisterManager& manager, TGlobalRegister& reg, bool busy, bool keepOnDisk,
    const fs::path& path)
{
    const std::string name = path.string();
    // The flags.
    FilePointer file(std::fopen(name.c_str(), "rb"));
    const std::optional<uint64_t> size = file ? SizeOf(name) : std::nullopt;
    if (!file || !size)
        return false;
    const std::optional<uint8_t> flags = FirstByte(file.get());
    const uint64_t n0 = reg.GetPositionCount();
    const bool summary = *size == n0 / 4 && n0 / 4 != 0;
    if (!summary) {
        if (flags && (*flags & ~kKnownPrecalcFlags) != 0) {
            ReportDamaged(name, "Unknown flags in its first byte.");
            return false;
        }
        // The pawns' squares decide the position count, so they come before the size check.
        if (flags && reg.HasPawns())
            reg.SetPawnsOn48Squares((*flags & kPrecalcFlagPawnsOn48Squares) != 0);
    }
    // Build the mappings and set the element width.
    if (!reg.IsCustom() && reg.CountMen() >= kMinMappedMen && flags && (*flags & kPrecalcFlagMappings) != 0 &&
        !summary && !reg.BuildCombinationMappings())
        return false;
    reg.SetElementWidth(WidthOf(reg, flags));
    // Read the values for the size found.
    const uint64_t n = reg.GetPositionCount();
    const uint64_t s = *size;
    if (summary) {
        // A 2-bit summary: the values are in the ".details" file.
        reg.AttachDetailsFile(nullptr);
        const std::string detailsName = name + ".details";
        std::FILE* details = std::fopen(detailsName.c_str(), "r+b");
        if (!details)
            return false;
        reg.AttachDetailsFile(details);
        if (!reg.ReserveSummaryWorkBuffers()) {
            reg.AttachDetailsFile(nullptr);
            return false;
        }
        reg.SetSummaryMode(true);
        const std::optional<uint8_t> detailFlags = FirstByte(details);
        if (!detailFlags || (*detailFlags & ~kKnownPrecalcFlags) != 0) {
            if (detailFlags)
                ReportDamaged(detailsName, "Unknown flags in its first byte.");
            reg.AttachDetailsFile(nullptr);
            return false;
        }
        reg.SetElementWidth(WidthOf(reg, detailFlags));
    } else {
        // A file of the wrong size is named and still used. A short one is read from disk,
        // where an entry past its end answers unknown; in memory it would be read past its end.
        reg.SetSummaryMode(false);
        if (s != reg.ElementWidth() * n) {
            platform::TellProgram(WarningCaption(),
                "Data file size and/or its header seems improper:\n\n" + name + "\n\nFile size=" + std::to_string(s) +
                    "\nExpected file size=" + std::to_string(reg.ElementWidth() * n),
                platform::PromptIcon::Warning);
        }
    }
    const bool shortFile = !summary && s < reg.ElementWidth() * n;
    // In memory.
    const uint64_t quota = manager.GetMemoryQuota();
    if (!shortFile && (s < quota / 4 || s == 0 || summary || busy)) {
        const std::optional<uint8_t> first = FirstByte(file.get());
        if (!first)
            return false;
        if (reg.HasPawns() && ((*first & kPrecalcFlagPawnsOn48Squares) != 0 || summary))
            reg.SetPawnsOn48Squares(true);
        reg.AttachData(HeapBuffer(), 0);
        const bool wanted = (s <= LoadLimit(busy) && !keepOnDisk) || summary;
        if (wanted && (manager.ReserveGlobalRegisterMemory(s, reg.Key()) || summary)) {
            HeapBuffer data = AllocateHeapBuffer(s);
            if (!data)
                return false;
            if (s > 0 && (std::fseek(file.get(), 0, SEEK_SET) != 0 || std::fread(data.get(), 1, s, file.get()) != s))
                return false;
            file.reset();
            // The pawns' squares and the width came from this first byte already.
            const bool unfinished = !summary && !busy && s > 1 &&
                std::find(data.get() + 1, data.get() + s, kUnfinishedEntry) != data.get() + s;
            reg.AttachData(std::move(data), s);
            if (unfinished)
                platform::TellProgram(WarningCaption(),
                    "Dane dla pozycji typu " + reg.TypeName() + " wyglądają na nie do końca wygenerowane.",
                    platform::PromptIcon::Information);
            OfferGlobalRegisterPacking(reg, name, 0);
            return true;
        }
        if (summary)
            return false;
    }
    file.reset();
    // Read per probe from disk.
    std::FILE* disk = std::fopen(name.c_str(), "rb");
    if (!disk)
        return false;
    reg.AttachDataFile(disk);
    OfferGlobalRegisterPacking(reg, name, 3);
    return true;
}

}  // namespace

bool LoadGlobalSubregister(TGlobalRegisterManager& manager, TGlobalRegister& reg, bool busy, bool probe)
{
    // The eight file names.
    if (reg.TypeName().empty())
        return false;
    const fs::path plain = GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, false);
    const fs::path lz4 = GetPrecalcFileName(reg, PrecalcFileKind::Lz4, false, false);
    const fs::path packed = GetPrecalcFileName(reg, PrecalcFileKind::PackedLzw, false, false);
    const fs::path packedLz4 = GetPrecalcFileName(reg, PrecalcFileKind::PackedLz4, false, false);
    const fs::path plainAlt = GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, true);
    const fs::path lz4Alt = GetPrecalcFileName(reg, PrecalcFileKind::Lz4, false, true);
    const fs::path packedAlt = GetPrecalcFileName(reg, PrecalcFileKind::PackedLzw, false, true);
    const fs::path packedLz4Alt = GetPrecalcFileName(reg, PrecalcFileKind::PackedLz4, false, true);
    const uint64_t n = reg.GetPositionCount();

    // Keep the data on disk?
    bool keepOnDisk = false;
    if (GlobalRegisterForceDiskAccess != 0 && !probe) {
        keepOnDisk = true;
    } else if (!busy) {
        const uint64_t quota = manager.GetMemoryQuota();
        if (n >= quota) {
            keepOnDisk = true;
        } else {
            const uint64_t used = manager.RecordReservationAndMeasure(n, reg.Key());
            if (!RoomHolds(MemoryRoom(quota, used), n)) {
                const uint64_t workingSet = platform::ProcessWorkingSetBytes();
                const uint64_t half = workingSet / 2 + used / 2 + (workingSet & used & 1);
                if (used <= workingSet || !RoomHolds(MemoryRoom(quota, half), n))
                    keepOnDisk = true;
            }
        }
    }

    // The plain files in the order they are tried: the ".lz4" images, then the data file.
    enum class Plain { Loaded, DataFile, None };
    fs::path dataFile;
    // An image that failed once is not read again.
    bool imageFailed[2] = {false, false};
    auto tryPlainFiles = [&]() {
        const fs::path* images[2] = {&lz4, &lz4Alt};
        for (int i = 0; i < 2; ++i) {
            if (imageFailed[i] || !Present(*images[i]))
                continue;
            if (LoadLZ4DataFile(manager, reg, images[i]->string()))
                return Plain::Loaded;
            imageFailed[i] = true;
            keepOnDisk = true;
        }
        if (Present(plainAlt)) {
            dataFile = plainAlt;
            return Plain::DataFile;
        }
        if (Present(plain)) {
            dataFile = plain;
            return Plain::DataFile;
        }
        return Plain::None;
    };

    // Try the plain files first unless the data stays on disk.
    if (!keepOnDisk) {
        const Plain found = tryPlainFiles();
        if (found == Plain::Loaded)
            return true;
        if (found == Plain::DataFile)
            return LoadPlainFile(manager, reg, busy, keepOnDisk, dataFile);
    }
    // The packed files.
    if (UseDataPackedForRandomAccess >= 2) {
        if (Present(packedAlt))
            return CreatePackedBuffer(manager, reg, packedAlt.string(), keepOnDisk, false);
        if (Present(packed))
            return CreatePackedBuffer(manager, reg, packed.string(), keepOnDisk, false);
    }
    if (UseDataPackedForRandomAccess >= 3 && (Present(packedLz4Alt) || Present(packedLz4)))
        return false;
    if (keepOnDisk) {
        const Plain found = tryPlainFiles();
        if (found == Plain::Loaded)
            return true;
        if (found == Plain::DataFile)
            return LoadPlainFile(manager, reg, busy, keepOnDisk, dataFile);
        if (!busy || reg.IsSummaryMode())
            return false;
    }
    // Unpack a packed file.
    return UnpackPackedFile(manager, reg, busy, keepOnDisk, packed, packedAlt, plain, plainAlt);
}

bool CreatePackedBuffer(TGlobalRegisterManager& manager, TGlobalRegister& reg, const std::string& path, bool keepOnDisk,
    bool skipReservation)
{
    // The header.
    TPackedLZWHeader header;
    // The first block starts right after the directory.
    uint64_t firstBlock = 0;
    {
        FilePointer file(std::fopen(path.c_str(), "rb"));
        if (!file)
            return false;
        if (std::fread(&header, 1, sizeof header, file.get()) != sizeof header ||
            (header.m_ullElementCount != 0 &&
                std::fread(&firstBlock, 1, sizeof firstBlock, file.get()) != sizeof firstBlock)) {
            ReportDamaged(path, "Its header is incomplete.");
            return false;
        }
    }
    // Read the packed header.
    const bool simpleDictionary = (header.m_ullEndOffset & kSimpleDictionaryBit) != 0;
    const uint64_t packedSize = header.m_ullEndOffset & ~kSimpleDictionaryBit;
    // The header must fit the type: its flags, block length and element count.
    const uint16_t flags = header.m_usFlags;
    const bool mappings = (flags & kPackedFlagCombinationIndex) != 0;
    const bool wide = (flags & kPackedFlagWideElements) != 0;
    if ((flags & ~kKnownPackedFlags) != 0 || (wide && reg.TypeName().size() < kMinWideLetters) ||
        (mappings && (reg.IsCustom() || reg.CountMen() < kMinMappedMen)) ||
        (header.m_uiBlockLength != 8192 && header.m_uiBlockLength != 16384)) {
        ReportDamaged(path, "Its header does not fit the position type " + reg.TypeName() + ".");
        return false;
    }
    const uint64_t blocks = (header.m_ullElementCount + header.m_uiBlockLength - 1) / header.m_uiBlockLength;
    if (header.m_ullElementCount != 0 && firstBlock != kPackedHeaderSize + 8 * blocks) {
        ReportDamaged(path, "Its block directory is damaged.");
        return false;
    }
    // The element count must match the type.
    if (mappings && !reg.BuildCombinationMappings())
        return false;
    if (header.m_ullElementCount != reg.GetPositionCount()) {
        ReportDamaged(path,
            "It holds " + std::to_string(header.m_ullElementCount) + " entries, the type " +
                std::to_string(reg.GetPositionCount()) + ".");
        return false;
    }
    // Make the buffer for the block length and width.
    std::unique_ptr<CRandomAccessPackedBufferBase> buffer;
    const bool shortBlocks = header.m_uiBlockLength == 8192;
    if (wide)
        buffer =
            shortBlocks ? MakeReader<uint16_t, 8192>(simpleDictionary) : MakeReader<uint16_t, 16384>(simpleDictionary);
    else
        buffer =
            shortBlocks ? MakeReader<uint8_t, 8192>(simpleDictionary) : MakeReader<uint8_t, 16384>(simpleDictionary);
    // Load the packed file.
    if (!buffer->LoadPackedFile(path, keepOnDisk || manager.GetMemoryQuota() / 4 < packedSize)) {
        ReportDamaged(path, "Its block directory or blocks are damaged.");
        return false;
    }
    // Reserve its memory.
    if (!skipReservation && !manager.ReserveGlobalRegisterMemory(buffer->GetSizeWithDirectory(), reg.Key()))
        return false;
    // Attach the buffer.
    reg.AttachPackedBuffer(std::move(buffer), path);
    return true;
}

bool LoadLZ4DataFile(TGlobalRegisterManager& manager, TGlobalRegister& reg, const std::string& path)
{
    // The length the data must have, within the load limit and the quota.
    const uint64_t expected = DataLength(reg);
    const uint64_t limit = LoadLimit(manager.IsBusy());
    if (expected > limit || !manager.ReserveGlobalRegisterMemory(expected, reg.Key()))
        return false;
    // The whole file.
    reg.AttachData(HeapBuffer(), 0);
    const std::optional<uint64_t> size = SizeOf(path);
    if (!size || *size == 0)
        return false;
    if (*size > limit) {
        ReportDamaged(path, "It is larger than its data can be.");
        return false;
    }
    HeapBuffer image = AllocateHeapBuffer(*size);
    if (!image)
        return false;
    {
        FilePointer file(std::fopen(path.c_str(), "rb"));
        if (!file || std::fread(image.get(), 1, *size, file.get()) != *size)
            return false;
    }
    // The header's length is checked before anything is allocated for it.
    if (*size < kLZ4HeaderSize || std::memcmp(image.get(), "LZ4", 3) != 0) {
        ReportDamaged(path, "It is no LZ4 image.");
        return false;
    }
    uint32_t length = 0;
    std::memcpy(&length, image.get() + (image[3] == '2' ? 12 : 4), sizeof length);
    if (length != expected) {
        ReportDamaged(path,
            "It unpacks to " + std::to_string(length) + " bytes, the type needs " + std::to_string(expected) + ".");
        return false;
    }
    HeapBuffer data;
    uint64_t unpacked = 0;
    std::string error;
    if (!DecompressLZ4(image.get(), *size, data, unpacked, &error) || unpacked != expected) {
        ReportDamaged(path, error.empty() ? std::string("Its packed data are damaged.") : error);
        return false;
    }
    image.reset();
    // Attach the unpacked data.
    reg.AttachData(std::move(data), expected);
    // The unpacked dump on request; a file that cannot be written is no fault of the load.
    if (platform::IsCtrlShiftDown()) {
        const std::string dumpName = path + ".unpacked";
        if (FilePointer dump{std::fopen(dumpName.c_str(), "wb")})
            std::fwrite(reg.Data(), 1, expected, dump.get());
    }
    return true;
}
