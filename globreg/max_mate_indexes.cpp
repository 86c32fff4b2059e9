#include "globreg/max_mate_indexes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "board/chessboard.h"
#include "board/moves.h"
#include "globreg/global_register.h"
#include "globreg/position_index.h"
#include "globreg/position_type.h"
#include "globreg/precalc_file_name.h"
#include "globreg/register_file_support.h"
#include "packing/heap_buffer.h"
#include "packing/random_access_lzw_buffer.h"
#include "platform/atomic_file.h"
#include "problems/chess_problem.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kHeaderBytes = 8;
// The disk scan reads this many bytes at a time into its one buffer.
constexpr size_t kScanPieceBytes = 0x40000;
// Above this limit eight times the limit no longer fits the candidate cap.
constexpr uint32_t kLargestEightfoldLimit = 0x1FFFFFFF;

using globreg::FilePointer;

// A value of the disk or memory scan that stands for a position: index 0 is the flags byte, and
// the all-ones value (two-byte values above kLargestStoredMate) is unknown.
bool IsStoredMate(uint64_t index, uint32_t value, uint32_t width)
{
    return index != 0 && (width == 1 ? value != kUnknownStoredValue : value <= kLargestStoredMate);
}

// Modification time of the newest data file of the type, if any is present.
bool NewestDataFileTime(const TGlobalRegister& reg, fs::file_time_type& newest)
{
    bool any = false;
    for (const PrecalcFileKind kind : {PrecalcFileKind::Plain, PrecalcFileKind::Lz4, PrecalcFileKind::PackedLzw})
        for (const bool fromPrecalcPath : {false, true}) {
            const fs::path path = GetPrecalcFileName(reg, kind, false, fromPrecalcPath);
            std::error_code error;
            if (path.empty() || !fs::is_regular_file(path, error))
                continue;
            const fs::file_time_type time = fs::last_write_time(path, error);
            if (!error && (!any || time > newest)) {
                newest = time;
                any = true;
            }
        }
    return any;
}

// The search's output set, filtered to one index per position when two indexes
// can describe one position.
class MaxMateCollector {
public:
    MaxMateCollector(const TGlobalRegister& reg, std::set<uint64_t>& out, uint32_t limit)
        : m_rRegister(reg), m_rOut(out), m_uiLimit(limit),
          m_bFilter(reg.HasRepeatedPieceLetter() && !reg.UsesMappings()), m_board(false)
    {}
    bool Filters() const { return m_bFilter; }
    bool IsFull() const { return m_rOut.size() >= m_uiLimit; }
    // Offers one candidate; false once the set is full.
    bool Add(uint64_t index)
    {
        if (IsFull())
            return false;
        if (m_bFilter) {
            if (m_rRegister.HasPawns())
                IndexToPositionWithPawns(m_rRegister, index, m_board);
            else
                IndexToPositionNoPawns(m_rRegister, index, m_board);
            TBoardSquares squares;
            std::memcpy(squares.data(), m_board.squares, squares.size());
            if (!m_setSeen.insert(squares).second)
                return true;
        }
        m_rOut.insert(index);
        return !IsFull();
    }

private:
    const TGlobalRegister& m_rRegister;
    std::set<uint64_t>& m_rOut;
    uint32_t m_uiLimit;
    bool m_bFilter;
    TChessboard m_board;
    std::set<TBoardSquares, TBoardSquaresLess> m_setSeen;
};

// The data kept on disk, read whole under the disk lock. Candidates are capped while scanning.
uint16_t ScanDataFile(const TGlobalRegister& reg, MaxMateCollector& collector, uint32_t limit)
{
    uint64_t cap = limit;
    if (collector.Filters())
        cap = limit > kLargestEightfoldLimit ? kAllMaxMateIndexes : uint64_t(limit) * 8;
    const uint32_t width = reg.ElementWidth();
    const uint64_t total = reg.GetPositionCount() * width;
    std::set<uint64_t> candidates;
    uint32_t maxMate = 0;
    {
        std::lock_guard<std::mutex> guard(PrecalcDiskReadLock());
        std::FILE* file = reg.DataFile();
        HeapBuffer buffer = AllocateHeapBuffer(kScanPieceBytes);
        if (!file || !buffer || std::fseek(file, 0, SEEK_SET) != 0)
            return 0;
        uint64_t done = 0;
        while (done < total) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(kScanPieceBytes, total - done));
            const size_t got = std::fread(buffer.get(), 1, want, file);
            // A piece is a whole number of entries, as 0x40000 is even.
            const uint64_t first = done / width;
            for (size_t i = 0; i + width <= got; i += width) {
                const uint64_t index = first + i / width;
                const uint32_t value = width == 2 ? buffer[i] | (uint32_t(buffer[i + 1]) << 8) : buffer[i];
                if (!IsStoredMate(index, value, width))
                    continue;
                if (value > maxMate) {
                    maxMate = value;
                    candidates.clear();
                    if (cap != 0)
                        candidates.insert(index);
                } else if (value == maxMate && candidates.size() < cap) {
                    candidates.insert(index);
                }
            }
            done += got;
            if (got < want)
                break;
        }
    }
    for (const uint64_t index : candidates)
        if (!collector.Add(index))
            break;
    return static_cast<uint16_t>(maxMate);
}

// Plain entries in memory: 16-bit values compared as signed numbers, 8-bit 255 skipped.
uint16_t ScanPlainData(const TGlobalRegister& reg, MaxMateCollector& collector, uint32_t limit)
{
    const uint8_t* data = reg.Data();
    const uint64_t n = reg.GetPositionCount();
    if (!data)
        return 0;
    const bool wide = reg.ElementWidth() == 2;
    const auto valueAt = [&](uint64_t i) -> int32_t {
        if (wide) {
            int16_t v;
            std::memcpy(&v, data + 2 * i, sizeof v);
            return v;
        }
        return data[i] == kUnknownStoredValue ? -1 : data[i];
    };
    int32_t maxMate = 0;
    for (uint64_t i = 1; i < n; ++i)
        maxMate = std::max(maxMate, valueAt(i));
    if (maxMate >= 1 && limit != 0)
        for (uint64_t i = 1; i < n; ++i)
            if (valueAt(i) == maxMate && !collector.Add(i))
                break;
    return static_cast<uint16_t>(maxMate);
}

void WriteBoardOf(const TGlobalRegister& reg, uint64_t index, TChessboard& board)
{
    if (reg.HasPawns())
        IndexToPositionWithPawns(reg, index, board);
    else
        IndexToPositionNoPawns(reg, index, board);
}

// The value of an index in moves, read as the search reads it: 1 when it is unknown or
// cannot be read.
int16_t MovesAtIndex(const TGlobalRegister& reg, uint64_t index)
{
    const uint16_t halfMoves = reg.IsMateAtIndex(index);
    if (halfMoves == kUnknownMate)
        return 1;
    return static_cast<int16_t>((uint32_t(halfMoves) + 1) / 2);
}

}  // namespace

std::string GetMaxMateIndexesFileName(const TGlobalRegister& reg)
{
    const fs::path path =
        PrecalcStartupDirectory() / "MaxMateIndexesCache" / (PositionTypeFileName(reg.TypeName()) + ".idx");
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

bool SaveMaxMateIndexes(const TGlobalRegister& reg, int16_t maxMate, const std::set<uint64_t>& indexes)
{
    // A cut-off cache would still pass the size test with part of its indexes: write it whole or
    // not at all.
    platform::AtomicFile file(GetMaxMateIndexesFileName(reg));
    if (!file.IsOpen())
        return false;
    const int64_t header = maxMate;
    if (std::fwrite(&header, sizeof header, 1, file.Get()) != 1)
        return false;
    std::vector<uint64_t> chunk;
    chunk.reserve(kMaxMateIndexChunk);
    for (auto it = indexes.begin(); it != indexes.end();) {
        chunk.clear();
        for (; it != indexes.end() && chunk.size() < kMaxMateIndexChunk; ++it)
            chunk.push_back(*it);
        if (std::fwrite(chunk.data(), sizeof(uint64_t), chunk.size(), file.Get()) != chunk.size())
            return false;
    }
    return file.Commit();
}

uint16_t LoadMaxMateIndexes(const TGlobalRegister& reg, std::set<uint64_t>& indexes)
{
    const std::string name = GetMaxMateIndexesFileName(reg);
    const fs::path path(std::u8string(name.begin(), name.end()));
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error || size < kHeaderBytes || (size - kHeaderBytes) % sizeof(uint64_t) != 0)
        return kNoMaxMateCache;
    // A cache older than the data describes data that are gone.
    fs::file_time_type newest;
    const fs::file_time_type cacheTime = fs::last_write_time(path, error);
    if (error || (NewestDataFileTime(reg, newest) && newest > cacheTime))
        return kNoMaxMateCache;
    FilePointer file(std::fopen(name.c_str(), "rb"));
    int64_t header = 0;
    // A max mate whose low 16 bits are the no-cache answer cannot be told from it.
    if (!file || std::fread(&header, sizeof header, 1, file.get()) != 1 ||
        static_cast<uint16_t>(header) == kNoMaxMateCache)
        return kNoMaxMateCache;
    std::vector<uint64_t> read;
    std::vector<uint64_t> chunk(kMaxMateIndexChunk);
    for (;;) {
        const size_t got = std::fread(chunk.data(), sizeof(uint64_t), kMaxMateIndexChunk, file.get());
        for (size_t i = 0; i < got; ++i) {
            if (chunk[i] >= reg.GetPositionCount())
                return kNoMaxMateCache;
            read.push_back(chunk[i]);
        }
        if (got < kMaxMateIndexChunk)
            break;
    }
    // The file changed under the reader.
    if (read.size() != (size - kHeaderBytes) / sizeof(uint64_t))
        return kNoMaxMateCache;
    indexes.insert(read.begin(), read.end());
    return static_cast<uint16_t>(header);
}

uint16_t FindMaxMateIndexes(TGlobalRegister& reg, std::set<uint64_t>& indexes, uint32_t limit, bool useCache)
{
    // The cache; a missing one is rebuilt with every index of the max mate.
    if (useCache) {
        const uint16_t cached = LoadMaxMateIndexes(reg, indexes);
        if (cached != kNoMaxMateCache)
            return cached;
        limit = kAllMaxMateIndexes;
    }
    // Collect the indexes of the longest mates, from the file or from memory.
    MaxMateCollector collector(reg, indexes, limit);
    if (reg.IsOnDisk()) {
        const uint16_t maxMate = ScanDataFile(reg, collector, limit);
        if (!indexes.empty() && useCache)
            SaveMaxMateIndexes(reg, static_cast<int16_t>(maxMate), indexes);
        return maxMate;
    }
    if (reg.IsSummaryMode())
        return 0;
    // No register holds a run-length image: its scan has no storage form to run on.
    if (reg.StorageKind() == kStoragePacked) {
        RandomAccessLZWBuffer::CRandomAccessPackedBufferBase* buffer = reg.GetPackedBuffer();
        if (!buffer)
            return 0;
        std::set<uint64_t> candidates;
        const uint16_t maxMate = static_cast<uint16_t>(buffer->FindMaxValue(candidates, limit));
        for (const uint64_t index : candidates)
            if (!collector.Add(index))
                break;
        if (!indexes.empty() && useCache)
            SaveMaxMateIndexes(reg, static_cast<int16_t>(maxMate), indexes);
        return maxMate;
    }
    return ScanPlainData(reg, collector, limit);
}

void MaxMateBrowseState::Reset()
{
    m_setIndexes.clear();
    m_itCurrent = m_setIndexes.end();
    m_pRegister = nullptr;
    m_llOrdinal = 0;
}

MaxMateBrowseState& GetMaxMateBrowseState()
{
    static MaxMateBrowseState state;
    return state;
}

int16_t StepMaxMatePosition(MaxMateBrowseState& state, TGlobalRegister& reg, TChessboard& board, bool forward)
{
    if (state.m_pRegister != &reg && state.m_pRegister != nullptr)
        state.Reset();
    if (forward) {
        // The set is built on the first step.
        if (state.m_setIndexes.empty()) {
            state.Reset();
            FindMaxMateIndexes(reg, state.m_setIndexes, kMaxMateIndexChunk, true);
            state.m_pRegister = &reg;
            state.m_itCurrent = state.m_setIndexes.begin();
        }
        // The end of the set ends the browse.
        if (state.m_itCurrent == state.m_setIndexes.end())
            return 0;
        // Set up the next position and answer its moves.
        const uint64_t index = *state.m_itCurrent++;
        ++state.m_llOrdinal;
        WriteBoardOf(reg, index, board);
        return MovesAtIndex(reg, index);
    }
    // Backward: the position last shown is just before the current one.
    if (state.m_setIndexes.empty() || state.m_itCurrent == state.m_setIndexes.begin() ||
        std::prev(state.m_itCurrent) == state.m_setIndexes.begin())
        return -1;
    const uint64_t index = *std::prev(state.m_itCurrent, 2);
    --state.m_itCurrent;
    --state.m_llOrdinal;
    WriteBoardOf(reg, index, board);
    return MovesAtIndex(reg, index);
}
