/*
 * Turns a temporary register into its saved byte image and back, and logs positions as they are
 * loaded. A save goes down through the levels and, at each, through the own table and then the
 * sub-registers, handing records to a sink that writes to a file or fills a buffer to be packed
 * later. The sinks share the encoders and add to the caller's byte count. A load tells headers
 * from items by their first four bytes, and LoadItem sends each item to the table named by the
 * latest header.
 */
#include "registers/saved_register_files.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "board/fen.h"
#include "packing/lz4_packers.h"
#include "platform/atomic_file.h"
#include "platform/file_pointer.h"
#include "registers/aggregated_temporary_register.h"

namespace {

constexpr uint8_t kHeaderMark[4] = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint32_t kLogLinesPerOpen = 65536;

// Low byte first whatever the machine's byte order: 300 is stored as 44, 1.
void PutU16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetU16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

void EncodeHeader(uint8_t (&out)[kTmpRegHeaderBytes], int64_t key)
{
    std::memcpy(out, kHeaderMark, 4);
    const auto k = static_cast<uint64_t>(key);
    for (int i = 0; i < 8; ++i)
        out[4 + i] = static_cast<uint8_t>(k >> (8 * i));
}

int64_t DecodeKey(const uint8_t* in)
{
    uint64_t k = 0;
    // Each byte is widened before the shift, because shifting a promoted int by 32 or more places
    // is undefined.
    for (int i = 0; i < 8; ++i)
        k |= static_cast<uint64_t>(in[i]) << (8 * i);
    return static_cast<int64_t>(k);
}

void EncodeItem(uint8_t (&out)[kTmpRegItemBytes], const TChessboardRegisterItem& key, const TRegisterItemValue& value)
{
    PutU16(out, value.MovesMate);
    PutU16(out + 2, value.MovesNoMate);
    std::memcpy(out + 4, key.squares, 64);
}

// The budget rule after an item: no further item fits once written >= budget - 67.
bool RoomForAnother(uint64_t written, uint64_t budget) { return written + (kTmpRegItemBytes - 1) < budget; }

// `written` refers to the caller's count, so it runs on through tables and levels. A failed write
// throws, so a false answer only means that the budget is used up.
struct TFileSink {
    std::FILE* file;
    uint64_t budget;
    uint64_t& written;

    bool Header(int64_t key)
    {
        uint8_t bytes[kTmpRegHeaderBytes];
        EncodeHeader(bytes, key);
        if (std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes)
            throw std::runtime_error("Cannot write in TAggregatedTemporaryChessboardRegister::SaveExact");
        written += kTmpRegHeaderBytes;
        return true;
    }
    bool Item(const TChessboardRegisterItem& key, const TRegisterItemValue& value)
    {
        uint8_t bytes[kTmpRegItemBytes];
        EncodeItem(bytes, key, value);
        if (std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes)
            throw std::runtime_error("Cannot write to file in TRegisterCombinedMap::SaveExact");
        written += kTmpRegItemBytes;
        // With a budget of 148, a header and an item make 80, and 80 + 67 < 148 leaves exactly one
        // more item; with 147 the answer is false.
        return RoomForAnother(written, budget);
    }
};

// The buffer is the budget; a record that would not fit is not written and fails the level.
struct TBufferSink {
    uint8_t* buffer;
    uint64_t size;
    uint64_t& written;

    bool Header(int64_t key)
    {
        // Tested before writing, so that the copy stays inside the buffer; `written` remains at
        // the end of the last whole record.
        if (written + kTmpRegHeaderBytes > size)
            return false;
        uint8_t bytes[kTmpRegHeaderBytes];
        EncodeHeader(bytes, key);
        std::memcpy(buffer + written, bytes, sizeof bytes);
        written += kTmpRegHeaderBytes;
        return true;
    }
    bool Item(const TChessboardRegisterItem& key, const TRegisterItemValue& value)
    {
        if (written + kTmpRegItemBytes > size)
            return false;
        uint8_t bytes[kTmpRegItemBytes];
        EncodeItem(bytes, key, value);
        std::memcpy(buffer + written, bytes, sizeof bytes);
        written += kTmpRegItemBytes;
        return RoomForAnother(written, size);
    }
};

// The items of one table at level n; the caller holds the table's lock.
template <typename Sink>
bool SaveTableLevel(const TRegisterCombinedMap& table, Sink& sink, uint16_t n)
{
    // A table without an array has nothing to save, which counts as success.
    if (!table.HasArray())
        return true;
    bool room = true;
    table.ForEachItem([&](const TChessboardRegisterItem& key, const TRegisterItemValue& value) {
        // The larger count decides the level, so each item belongs to exactly one: counts of 5 and
        // 3 go to level 5. Once the room is gone, the rest of the walk writes nothing.
        if (room && std::max(value.MovesMate, value.MovesNoMate) == n)
            room = sink.Item(key, value);
    });
    return room;
}

template <typename Register, typename Sink>
bool SaveLockedTable(const Register& reg, Sink& sink, uint16_t n)
{
    const typename Register::template TWholeTableGuard<false> guard(reg);
    return SaveTableLevel(reg.Table(), sink, n);
}

bool ContainsUnknownPiece(const uint8_t* squares)
{
    TChessboard scratch{};
    std::memcpy(scratch.squares, squares, 64);
    return ToFENString(scratch, true).find('e') != std::string::npos;
}

// `lock` guards the other fields. The header flag is kept apart from `file`, so that reopening the
// log does not repeat the header.
struct TLoadLog {
    std::mutex lock;
    std::FILE* file = nullptr;
    bool headerWritten = false;
    uint32_t lines = 0;
};

TLoadLog& LoadLog()
{
    static TLoadLog log;
    return log;
}

}  // namespace

bool TRegisterCombinedMap::SaveExact(std::FILE* file, uint64_t budget, uint64_t& written, uint16_t n) const
{
    TFileSink sink{file, budget, written};
    return SaveTableLevel(*this, sink, n);
}

bool TRegisterCombinedMap::SaveExactToBuffer(uint8_t* buffer, uint64_t size, uint64_t& written, uint16_t n) const
{
    TBufferSink sink{buffer, size, written};
    return SaveTableLevel(*this, sink, n);
}

// The caller holds the register lock shared.
template <typename Sink>
bool TAggregatedTemporaryChessboardRegister::SaveLevel(Sink& sink, uint16_t n) const
{
    // A section header is written even when its table has nothing at this level. The loader takes
    // key 0 for the own table, so no sub-register may have that key.
    if (!sink.Header(0) || !SaveLockedTable(*this, sink, n))
        return false;
    for (const auto& [key, sub] : m_mapSubregisters)
        if (!sink.Header(key) || !SaveLockedTable(*sub, sink, n))
            return false;
    return true;
}

template <typename Sink>
bool TAggregatedTemporaryChessboardRegister::SaveLevels(Sink& sink, uint16_t start, uint16_t& failed) const
{
    // Held over all levels: Clear takes this lock exclusively and so cannot empty the register
    // halfway through.
    TRegisterReadGuard guard(m_csRegister);
    // Steps of two keep the parity of `start`: 7 gives 7, 5, 3, 1 and 6 gives 6, 4, 2. The signed
    // int can pass below zero and end the loop, where uint16_t would wrap from 1 to 65535. A start
    // of 0 saves nothing.
    for (int n = start; n >= 1; n -= 2) {
        if (!SaveLevel(sink, static_cast<uint16_t>(n))) {
            failed = static_cast<uint16_t>(n);
            return false;
        }
    }
    return true;
}

bool TAggregatedTemporaryChessboardRegister::SaveExact(std::FILE* file, uint64_t budget, uint64_t& written,
    uint16_t n) const
{
    TRegisterReadGuard guard(m_csRegister);
    TFileSink sink{file, budget, written};
    return SaveLevel(sink, n);
}

bool TAggregatedTemporaryChessboardRegister::SaveExactAllPlies(std::FILE* file, uint64_t budget, uint64_t& written,
    uint16_t start, uint16_t& failed) const
{
    TFileSink sink{file, budget, written};
    return SaveLevels(sink, start, failed);
}

bool TAggregatedTemporaryChessboardRegister::SaveExactToBuffer(uint8_t* buffer, uint64_t size, uint64_t& written,
    uint16_t start, uint16_t& failed) const
{
    TBufferSink sink{buffer, size, written};
    return SaveLevels(sink, start, failed);
}

void TAggregatedTemporaryChessboardRegister::LoadItem(const uint8_t* record, int64_t key, bool logged, bool& failure)
{
    const uint16_t mate = GetU16(record);
    const uint16_t noMate = GetU16(record + 2);
    const uint8_t* squares = record + 4;
    // An unrecognised piece makes the whole load answer false, but the item is still stored and
    // the load goes on.
    if (ContainsUnknownPiece(squares))
        failure = true;
    const uint32_t heuristicSet = HeuristicSetOfKey(key);
    const int32_t parametersKey = ParametersKeyOfKey(key);
    // Stores one half of the record: counts of 5 and 3 call it twice, for a mate within 5 and for
    // no mate within 3.
    auto store = [&](uint16_t p, bool isMate) {
        if (key != 0) {
            InsertIntoSubregisterEx(p, squares, heuristicSet, parametersKey, !isMate);
            return;
        }
        const int64_t capacity = GetCapacity();
        if (GetTableCount() >= capacity) {
            if (capacity == 0)
                return;
            // One eviction is tried; if the table is still full, the entry is dropped without
            // marking the load as failed.
            EmptySomeDataWhenRegisterFull(false);
            if (GetTableCount() >= capacity)
                return;
        }
        InsertLoaded(p, squares, isMate);
    };
    if (mate != 0)
        store(mate, true);
    if (noMate != 0)
        store(noMate, false);
    if (logged)
        LogTmpRegLoadPosition(mate, noMate, static_cast<int32_t>(heuristicSet), parametersKey, squares);
}

bool TAggregatedTemporaryChessboardRegister::LoadImage(std::FILE* file, int32_t slots, uint64_t length, bool logged)
{
    // Comes before the first record, because an insert into a table without an array stores
    // nothing.
    SetHashTableSize(static_cast<uint32_t>(slots), true);
    bool failure = false;
    int64_t key = 0;

    uint8_t magic[4];
    const size_t got = std::fread(magic, 1, sizeof magic, file);
    if (got == sizeof magic && std::memcmp(magic, "LZ4 ", 4) == 0) {
        // The 16 spare bytes also leave room for the magic when `length` is below 4; the test
        // after the copy rejects such a length before `length - 4` can wrap.
        HeapBuffer packed = AllocateHeapBuffer(length + 16);
        if (!packed)
            throw std::runtime_error("Error allocating memory");
        std::memcpy(packed.get(), magic, sizeof magic);
        if (length < sizeof magic || std::fread(packed.get() + 4, 1, length - 4, file) != length - 4)
            throw std::runtime_error("Error reading file");
        HeapBuffer image;
        uint64_t imageLength = 0;
        std::string error;
        if (!DecompressLZ4(packed.get(), length, image, imageLength, &error))
            throw std::runtime_error("Error unpacking file: " + error);
        packed.reset();
        if (logged) {
            if (platform::FilePointer copy{std::fopen("UncompressedTmpRegLoadData.tmpReg", "wb")})
                std::fwrite(image.get(), 1, imageLength, copy.get());
        }
        // A record cut off by the end of the image is ignored.
        for (uint64_t at = 0; at + 4 <= imageLength;) {
            const uint8_t* record = image.get() + at;
            // An item begins with its two counts, so the mark stands apart as long as they are not
            // both 65535.
            if (std::memcmp(record, kHeaderMark, 4) == 0) {
                if (at + kTmpRegHeaderBytes > imageLength)
                    break;
                key = DecodeKey(record + 4);
                at += kTmpRegHeaderBytes;
            } else {
                // In an image of 110 bytes, a header and an item end at 80; the 30 bytes left are
                // less than 68, so the loop ends and the first item stays loaded.
                if (at + kTmpRegItemBytes > imageLength)
                    break;
                LoadItem(record, key, logged, failure);
                at += kTmpRegItemBytes;
            }
        }
        return !failure;
    }

    // Plain records start at byte 0, so the bytes taken for the magic test must be read again; a
    // successful seek also clears the end-of-file mark.
    if (std::fseek(file, 0, SEEK_SET) != 0)
        throw std::runtime_error("Error reading file in TAggregatedTemporaryChessboardRegister::Load");
    uint8_t record[kTmpRegItemBytes];
    for (;;) {
        if (std::fread(record, 1, 4, file) != 4)
            break;
        if (std::memcmp(record, kHeaderMark, 4) == 0) {
            if (std::fread(record + 4, 1, 8, file) != 8)
                break;
            key = DecodeKey(record + 4);
        } else {
            if (std::fread(record + 4, 1, kTmpRegItemBytes - 4, file) != kTmpRegItemBytes - 4)
                break;
            LoadItem(record, key, logged, failure);
        }
    }
    // A short read ends the loop at the end of the file and on an error alike; this tells them
    // apart. Items loaded before an error stay in the register.
    if (std::ferror(file))
        throw std::runtime_error("Error reading file in TAggregatedTemporaryChessboardRegister::Load");
    return !failure;
}

bool TAggregatedTemporaryChessboardRegister::Load(std::FILE* file, int32_t slots, uint64_t length)
{
    return LoadImage(file, slots, length, false);
}

bool TAggregatedTemporaryChessboardRegister::LoadLogged(std::FILE* file, int32_t slots, uint64_t length)
{
    return LoadImage(file, slots, length, true);
}

void LogTmpRegLoadPosition(uint16_t mateCount, uint16_t noMateCount, int32_t heuristicSet, int32_t parametersKey,
    const uint8_t* squares)
{
    TLoadLog& log = LoadLog();
    std::lock_guard<std::mutex> guard(log.lock);
    // If the log cannot be opened, this line is lost and the next call tries again.
    if (!log.file) {
        log.file = std::fopen("TmpRegLoad.log", "a");
        if (!log.file)
            return;
    }
    if (!log.headerWritten) {
        std::fputs("nMovesMate/Doubtful,nMovesNoMate/NotDoubtful,Heuristics,HeurParams,FEN\n", log.file);
        log.headerWritten = true;
    }
    TChessboard scratch{};
    std::memcpy(scratch.squares, squares, 64);
    std::fprintf(log.file, "%d,%d,%d,%d,%s\n", mateCount, noMateCount, heuristicSet, parametersKey,
        ToFENString(scratch, true).c_str());
    std::fflush(log.file);
    // After 65536 lines the file is closed; the next call reopens it in append mode, so the
    // earlier lines are kept.
    if (++log.lines % kLogLinesPerOpen == 0) {
        std::fclose(log.file);
        log.file = nullptr;
    }
}

void ResetTmpRegLoadLog()
{
    TLoadLog& log = LoadLog();
    std::lock_guard<std::mutex> guard(log.lock);
    if (log.file)
        std::fclose(log.file);
    log.file = nullptr;
    log.headerWritten = false;
    log.lines = 0;
}

bool SaveTemporaryRegisterFile(const TAggregatedTemporaryChessboardRegister& reg, const std::string& path,
    uint64_t budget, uint64_t packedBufferSize, uint16_t start, uint16_t& failed)
{
    failed = 0;
    platform::AtomicFile out(path);
    if (!out.IsOpen())
        throw std::runtime_error("Cannot create file " + path);
    bool complete;
    if (packedBufferSize != 0) {
        HeapBuffer image = AllocateHeapBuffer(packedBufferSize);
        if (!image)
            throw std::runtime_error("Error allocating memory");
        uint64_t written = 0;
        // An unfinished image is not an error: what fitted is packed and committed, including the
        // part of the failed level already written.
        complete = reg.SaveExactToBuffer(image.get(), packedBufferSize, written, start, failed);
        HeapBuffer packed;
        uint64_t packedLength = 0;
        if (!CompressLZ4(image.get(), written, packed, packedLength))
            throw std::runtime_error("Error packing the register data");
        if (std::fwrite(packed.get(), 1, packedLength, out.Get()) != packedLength)
            throw std::runtime_error("Cannot write in TAggregatedTemporaryChessboardRegister::SaveExact");
    } else {
        uint64_t written = 0;
        complete = reg.SaveExactAllPlies(out.Get(), budget, written, start, failed);
    }
    // Every throw above leaves before this call, so an image that could not be written or packed
    // is not committed.
    if (!out.Commit())
        throw std::runtime_error("Cannot write file " + path);
    return complete;
}

bool LoadTemporaryRegisterFile(TAggregatedTemporaryChessboardRegister& reg, const std::string& path, int32_t slots,
    bool logged)
{
    platform::FilePointer file{std::fopen(path.c_str(), "rb")};
    if (!file)
        throw std::runtime_error("Cannot open file " + path);
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        throw std::runtime_error("Error reading file");
    const long length = std::ftell(file.get());
    // LoadImage starts at the current position, so the file must be back at its start. A negative
    // length is caught before the cast, which would turn -1 into a huge size.
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        throw std::runtime_error("Error reading file");
    const auto size = static_cast<uint64_t>(length);
    return logged ? reg.LoadLogged(file.get(), slots, size) : reg.Load(file.get(), slots, size);
}
