/*
 * Asks the user, one question at a time, whether to write packed versions of an opened data file,
 * and writes those agreed to. OfferGlobalRegisterPacking is the entry and tries the run-length
 * image, the LZW file and the LZ4e file in that order. The order matters because the run-length
 * path can move the register's data from disk into memory; OfferLZW then packs from memory, while
 * OfferLZ4e, which needs the open file, ends without output. Both LZ4e writers go through
 * CompressLZ4e and an AtomicFile that has to be committed.
 */
#include "globreg/packing_offers.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "globreg/global_register.h"
#include "globreg/register_file_support.h"
#include "packing/heap_buffer.h"
#include "packing/lz4_packers.h"
#include "packing/random_access_lzw_buffer.h"
#include "platform/atomic_file.h"
#include "platform/prompt.h"
#include "problems/program_options.h"

namespace {

using namespace RandomAccessLZWBuffer;

// The first run code: a code c repeats its literal c - 127 times.
constexpr uint8_t kFirstRunCode = 0x80;
constexpr uint8_t kLastRunCode = 0xFE;
// 254 - 127 = 127 repeats, so a literal with its run code covers at most 128 positions.
constexpr uint32_t kLongestRun = kLastRunCode - (kFirstRunCode - 1);
constexpr uint32_t kLZWWriterBlock = 16384;

using globreg::ByLanguage;
using globreg::ErrorCaption;
using globreg::FilePointer;
using globreg::InformationCaption;
using globreg::QuestionCaption;

bool AskYes(const std::string& text)
{
    return platform::AskProgram(QuestionCaption(), text, platform::PromptIcon::Question,
               platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
}
void Inform(const std::string& text)
{
    platform::TellProgram(InformationCaption(), text, platform::PromptIcon::Information);
}

// Letters of the type: the name's for a plain type, the men besides the kings for a custom one.
size_t TypeLetterCount(const TGlobalRegister& reg)
{
    return reg.IsCustom() ? reg.CountMen() - 2 : reg.TypeName().size();
}

uint16_t HeaderFlags(const TGlobalRegister& reg)
{
    return static_cast<uint16_t>((reg.UsesMappings() ? kPackedFlagCombinationIndex : 0) |
        (reg.ElementWidth() == 2 ? kPackedFlagWideElements : 0));
}

void PutU32(std::vector<uint8_t>& image, size_t at, uint32_t value) { std::memcpy(image.data() + at, &value, 4); }

// The LZW writer of the register's element width: the file on disk or the data in memory.
template <typename T>
bool WriteLZWFile(const TGlobalRegister& reg, const std::string& out, uint16_t flags)
{
    auto writer = std::make_unique<CRandomAccessLZWBuffer<T, kLZWWriterBlock, 1, false>>();
    const uint64_t n = reg.GetPositionCount();
    // An open file takes precedence over data in memory. It is rewound first because earlier reads
    // may have left its position elsewhere.
    if (std::FILE* file = reg.DataFile())
        return std::fseek(file, 0, SEEK_SET) == 0 && writer->PackFile(out, file, n, flags);
    return reg.Data() && writer->PackElements(n, reg.Data()) && writer->SaveImage(out, true, flags);
}

void OfferLZW(const TGlobalRegister& reg, const std::string& path)
{
    if (!AskYes(ByLanguage("Czy przygotować spakowaną wersję (LZW for random access) danych pliku ",
                    "Should prepare a compressed version (LZW for random access) of file",
                    "Should prepare a compressed version (LZW for random access) of file") +
            path))
        return;
    std::string out;
    bool written = false;
    try {
        const uint16_t flags = HeaderFlags(reg);
        written = GetPackedFileName(path, out, true) &&
            (reg.ElementWidth() == 2 ? WriteLZWFile<uint16_t>(reg, out, flags)
                                     : WriteLZWFile<uint8_t>(reg, out, flags));
    } catch (const std::bad_alloc&) {
        written = false;
    }
    if (!written)
        Inform("Wystąpił błąd.");
}

void OfferLZ4e(const TGlobalRegister& reg, const std::string& path)
{
    if (!AskYes("Czy przygotować spakowaną wersję (LZ4e for random access) danych pliku " + path))
        return;
    // Data in memory are not packed this way.
    std::FILE* file = reg.DataFile();
    if (!file)
        return;
    std::string out;
    if (!GetPackedFileName(path, out, false) || std::fseek(file, 0, SEEK_SET) != 0 ||
        !PackLZ4eFile(out, file, reg.GetPositionCount() * reg.ElementWidth(), HeaderFlags(reg)))
        Inform(ByLanguage("Wystąpił błąd.", "An error occurred.", "An error occurred."));
}

// The run-length build's first step: data on disk are read into memory, and the file is closed.
bool MoveDataIntoMemory(TGlobalRegister& reg)
{
    // n serves as both position count and byte count, which holds because BuildRunLengthImage has
    // already turned away any width but 1.
    const uint64_t n = reg.GetPositionCount();
    HeapBuffer data = AllocateHeapBuffer(n);
    if (!data) {
        platform::TellProgram(ErrorCaption(), "Not enough memory", platform::PromptIcon::Error);
        return false;
    }
    if (std::fseek(reg.DataFile(), 0, SEEK_SET) != 0 || std::fread(data.get(), 1, n, reg.DataFile()) != n) {
        platform::TellProgram(ErrorCaption(),
            ByLanguage("Błąd odczytu danych", "Error reading data from disk", "Error reading data from disk"),
            platform::PromptIcon::Error);
        return false;
    }
    // The register changes only after the whole read has succeeded. A failure above frees the new
    // buffer and leaves the register on its file.
    reg.AttachData(std::move(data), n);
    reg.AttachDataFile(nullptr);
    return true;
}

}  // namespace

bool GetPackedFileName(const std::string& path, std::string& out, bool lzw)
{
    const char* suffix = lzw ? ".packed.lzw" : ".packed.lz4";
    if (path.find(".LZ4") == std::string::npos) {
        out = path + suffix;
        return true;
    }
    // The cut is at the last dot, not at ".LZ4": "x.LZ4" gives "x.packed.lz4", and "x.LZ4.bak"
    // gives "x.LZ4.packed.lz4".
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    out = path.substr(0, dot) + suffix;
    return true;
}

// Takes a literal, counts how often it repeats, and adds one run code for the repeats. 200
// positions of value 5 become 05 FE 05 C6: the first pair covers 1 + 127 positions, the second 1 +
// 71, since 127 + 71 = 198 = 0xC6. A refusal leaves image as it was, because it is filled at the
// end.
bool EncodeRunLengthImage(const uint8_t* data, uint64_t n, std::vector<uint8_t>& image)
{
    std::vector<uint8_t> streams;
    std::vector<uint32_t> directory(1, 0);
    streams.reserve(static_cast<size_t>(n / 2));
    for (uint64_t start = 0; start < n; start += kRunLengthBlock) {
        const uint64_t end = std::min<uint64_t>(n, start + kRunLengthBlock);
        for (uint64_t i = start; i < end;) {
            const uint8_t value = data[i];
            if (value >= kFirstRunCode && value <= kLastRunCode)
                return false;
            streams.push_back(value);
            uint32_t repeats = 0;
            // Stopping at end keeps every block decodable from its own offset, and also keeps the
            // look-ahead inside data.
            while (i + 1 + repeats < end && repeats < kLongestRun && data[i + 1 + repeats] == value)
                ++repeats;
            if (repeats > 0)
                streams.push_back(static_cast<uint8_t>(kFirstRunCode - 1 + repeats));
            i += 1 + repeats;
        }
        // The next block's stream starts here.
        if (end < n)
            directory.push_back(static_cast<uint32_t>(streams.size()));
    }
    // The offsets were already narrowed to 32 bits, but if one had lost bits this 64-bit total
    // would exceed the limit too, and the throw discards them. For 5000 positions there are three
    // blocks, so the streams begin at 8 + 12 = 20.
    const uint64_t size = 8 + 4 * uint64_t(directory.size()) + streams.size();
    if (size > UINT32_MAX)
        throw std::length_error("run-length image");
    image.assign(static_cast<size_t>(size), 0);
    PutU32(image, 0, static_cast<uint32_t>(size));
    PutU32(image, 4, static_cast<uint32_t>(directory.size()));
    // Offsets count from the first stream byte, not from the start of the image.
    for (size_t b = 0; b < directory.size(); ++b)
        PutU32(image, 8 + 4 * b, directory[b]);
    std::copy(streams.begin(), streams.end(), image.begin() + 8 + 4 * static_cast<ptrdiff_t>(directory.size()));
    return true;
}

bool BuildRunLengthImage(TGlobalRegister& reg, const std::string& path)
{
    // The image holds one byte per position.
    if (reg.ElementWidth() != 1 || reg.IsSummaryMode() || reg.StorageKind() != kStoragePlain)
        return false;
    // The data must be in memory.
    if (reg.IsOnDisk() && !reg.Data() && !MoveDataIntoMemory(reg))
        return false;
    // Leaving on n == 0 also keeps the ratio below from dividing by zero.
    const uint64_t n = reg.GetPositionCount();
    if (!reg.Data() || n == 0)
        return false;
    try {
        // Encode the run-length image.
        std::vector<uint8_t> image;
        if (!EncodeRunLengthImage(reg.Data(), n, image))
            return false;
        // Ask whether the saving is worth it.
        char question[96];
        // The percentage is the image's size against one byte per position, before LZ4e packs it:
        // 250000 bytes for 1000000 positions show 25.00%, so lower means a greater saving.
        std::snprintf(question, sizeof question, "Possible mem.save ratio = %0.2f%%. Continue?",
            static_cast<double>(image.size()) * 100.0 / static_cast<double>(n));
        if (!AskYes(question))
            return false;
        // Write the packed file.
        std::string out;
        const bool written = GetPackedFileName(path, out, false) && SaveLZ4eFile(image.data(), image.size(), out);
        if (written)
            return true;
    } catch (const std::exception&) {
        // Reported below.
    }
    Inform(ByLanguage("Wystąpił błąd", "An error occurred", "An error occurred"));
    return false;
}

bool SaveLZ4eFile(const uint8_t* data, uint64_t size, const std::string& path)
{
    HeapBuffer block;
    uint64_t length = 0;
    if (!CompressLZ4e(data, size, block, length) || !block || length == 0)
        return false;
    platform::AtomicFile file(path);
    if (!file.IsOpen() || std::fwrite(block.get(), 1, length, file.Get()) != length)
        return false;
    return file.Commit();
}

// Writes a zeroed header and directory, then the streams, then returns to the start to fill in the
// real values, as the stream lengths are known only after packing. With size 0 there are no
// buckets and the file is the bare header.
bool PackLZ4eFile(const std::string& path, std::FILE* source, uint64_t size, uint16_t flags)
{
    // A zeroed work buffer for the bucket directory.
    const uint64_t buckets = (size + kLZ4eBucketBytes - 1) / kLZ4eBucketBytes;
    // For 40000000 bytes and buckets of 16777216 this gives 3 buckets and a directory ending at 32
    // + 24 = 56, where the first stream begins.
    const uint64_t directoryEnd = kBucketHeaderBytes + 8 * buckets;
    // One buffer serves twice, first as the zeros of header and directory, then for the source
    // bytes of each bucket, hence the larger of the two sizes.
    HeapBuffer work = AllocateZeroedHeapBuffer(std::max<uint64_t>(directoryEnd, kLZ4eBucketBytes + 15));
    if (!work || !source)
        return false;
    // A cut-off file under the final name would look whole to a reader of its header.
    platform::AtomicFile file(path);
    if (!file.IsOpen() || std::fwrite(work.get(), 1, directoryEnd, file.Get()) != directoryEnd)
        return false;
    // Pack the buckets one by one.
    std::vector<uint64_t> offsets;
    uint64_t streams = 0;
    uint64_t done = 0;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const uint64_t length = std::min(size - done, kLZ4eBucketBytes);
        bool ok = std::fread(work.get(), 1, length, source) == length;
        if (ok) {
            HeapBuffer block;
            uint64_t packed = 0;
            // The lower bound on packed keeps the subtraction in the next step from wrapping below
            // zero.
            ok = CompressLZ4e(work.get(), length, block, packed) && packed >= kLZ4HeaderSize;
            const uint64_t stream = ok ? packed - kLZ4HeaderSize : 0;
            ok = ok && std::fwrite(block.get() + kLZ4HeaderSize, 1, stream, file.Get()) == stream;
            if (ok) {
                // The offset is taken before streams grows, so it points at this bucket's first
                // byte, counted from the start of the file.
                offsets.push_back(directoryEnd + streams);
                streams += stream;
            }
        }
        done += length;
        // Opening with "wt" empties the log, so it holds just the latest bucket's line. That line
        // is written before the failure check, so done counts a failed bucket as well. A log that
        // cannot be opened is skipped.
        if (FilePointer log{std::fopen((path + ".log").c_str(), "wt")})
            std::fprintf(log.get(),
                "Compressed bucket %zu. Packed %" PRIu64 " of %" PRIu64 " (%" PRIu64 "%%). Compression ratio %0.1f%%\n",
                bucket, done, size, done * 100 / size,
                100.0 * static_cast<double>(kBucketHeaderBytes + streams) / static_cast<double>(done));
        if (!ok)
            return false;
    }
    // Write the header.
    uint8_t header[kBucketHeaderBytes] = {};
    const uint64_t fields[3] = {kBucketHeaderBytes + streams, size, kLZ4eBucketBytes};
    std::memcpy(header, fields, sizeof fields);
    std::memcpy(header + 24, &flags, sizeof flags);
    std::memcpy(header + 28, "LZ4e", 4);
    // A failed bucket has returned by now, so offsets has one entry per bucket and exactly fills
    // the space reserved for it.
    if (std::fseek(file.Get(), 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, file.Get()) != sizeof header ||
        std::fwrite(offsets.data(), sizeof(uint64_t), offsets.size(), file.Get()) != offsets.size())
        return false;
    return file.Commit();
}

// Option and level must both reach a packing's threshold: option 3 with level 2 allows the
// run-length image and LZW but not LZ4e. The run-length question is put for exactly three letters,
// the other two from three letters up.
void OfferGlobalRegisterPacking(TGlobalRegister& reg, const std::string& path, uint8_t level)
{
    const uint8_t option = AskForGlobalRegisterRecompression;
    if (option == 0 || level == 0)
        return;
    const size_t letters = TypeLetterCount(reg);
    // Offer the plain packing.
    if (letters == 3 &&
        AskYes(ByLanguage("Czy przygotować spakowaną wersję (simple for random access) danych pliku ",
                   "Should prepare a compressed version (simple for random access) of file ",
                   "Should prepare a compressed version (simple for random access) of file ") +
            path) &&
        BuildRunLengthImage(reg, path))
        Inform(ByLanguage("Gotowe", "Done", "Done"));
    // The other two only for plain entries.
    if (reg.StorageKind() != kStoragePlain || reg.IsSummaryMode() || letters < 3)
        return;
    // Offer the LZW packing.
    if (option >= 2 && level >= 2)
        OfferLZW(reg, path);
    // Offer the LZ4e packing.
    if (option >= 3 && level >= 3)
        OfferLZ4e(reg, path);
}
