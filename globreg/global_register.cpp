#include "globreg/global_register.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

#include "board/chessboard.h"
#include "globreg/combination_mapping.h"
#include "globreg/custom_type.h"
#include "globreg/position_index.h"
#include "globreg/position_type.h"
#include "packing/random_access_lzw_buffer.h"
#include "platform/debug_out.h"
#include "platform/gui_notify.h"
#include "problems/program_options.h"

// Entries are read from the data as the files store them, little-endian.
static_assert(std::endian::native == std::endian::little, "data files are little-endian");

namespace {

constexpr uint64_t kBoardSquares = 64;
constexpr uint64_t kPawnSquares = 48;
constexpr uint64_t kKingClassesNoPawns = 10;
constexpr uint64_t kKingClassesWithPawns = 32;
// A plain type of this many letters (six men) is read in the summary form after construction.
constexpr size_t kSummaryLetters = 4;
constexpr unsigned kMinMappedMen = 6;
constexpr unsigned kMaxRun = 5;

bool IsPawnLetter(char c) { return c == 'P' || c == 'p'; }

const char* WarningCaption()
{
    static const char* const captions[] = {"Ostrzeżenie", "Warning", "Увага"};
    return captions[LanguageId >= 0 && LanguageId <= 2 ? LanguageId : 1];
}

}  // namespace

std::mutex& PrecalcDiskReadLock()
{
    static std::mutex lock;
    return lock;
}

std::mutex& PrecalcSummaryWriteLock()
{
    static std::mutex lock;
    return lock;
}

TGlobalRegister::TGlobalRegister(uint64_t key) : m_wsTypeName(PositionTypeNameFromKey(key)), m_ullKey(key)
{
    DeriveFromName();
    m_bSummaryMode = m_wsTypeName.size() >= kSummaryLetters ? 1 : 0;
    RefreshLayout();
}

TGlobalRegister::TGlobalRegister(uint64_t key, const TChessboard& board, const std::set<uint8_t>& fixedSquares)
    : m_ullKey(key), m_setFixedSquares(fixedSquares), m_ullFixedCount(fixedSquares.size())
{
    m_wsTypeName = CustomPositionTypeName(board, fixedSquares, false);
    DeriveFromName();
    m_aucSquareNumbers.fill(255);
    m_aucNumberedSquares.fill(255);
    uint8_t number = 0;
    for (uint8_t s = 0; s < 64; ++s) {
        if (fixedSquares.count(s))
            continue;
        m_aucSquareNumbers[s] = number;
        m_aucNumberedSquares[number++] = s;
    }
    ParseCustomTypeName(m_wsTypeName, SquareMask(fixedSquares), m_vecCustomLetters, m_vecFixedMen);
    RefreshLayout();
}

TGlobalRegister::~TGlobalRegister() = default;

void TGlobalRegister::DeriveFromName()
{
    m_bHasPawns = m_wsTypeName.find_first_of("Pp") != std::string::npos ? 1 : 0;
    m_bHasX = m_wsTypeName.find_first_of("Xx") != std::string::npos ? 1 : 0;
    for (size_t i = 0; i < std::size(m_aucPawnLetters); ++i)
        m_aucPawnLetters[i] = i < m_wsTypeName.size() && IsPawnLetter(m_wsTypeName[i]) ? 1 : 0;
}

void TGlobalRegister::RefreshLayout()
{
    if (!IsCustom()) {
        const size_t n = m_wsTypeName.size();
        m_vecLetters.assign(n, TTypeLetter{});
        for (size_t i = 0; i < n; ++i) {
            TTypeLetter& letter = m_vecLetters[i];
            const char c = m_wsTypeName[i];
            letter.code = PieceCodeOfLetter[static_cast<uint8_t>(c)];
            letter.pawn = IsPawnLetter(c) ? 1 : 0;
            letter.ordinal =
                i > 0 && m_wsTypeName[i - 1] == c ? static_cast<uint8_t>(m_vecLetters[i - 1].ordinal + 1) : 0;
            letter.runLength = 1;
            letter.radix = m_bHasPawns && letter.pawn ? kPawnSquares : kBoardSquares;
        }
        if (m_bMappings) {
            for (size_t i = 0; i < n; ++i) {
                if (!m_vecMappings[i])
                    continue;
                m_vecLetters[i].mapping = m_vecMappings[i];
                m_vecLetters[i].runLength = m_vecRunLengths[i];
                m_vecLetters[i].radix = m_vecCombinationCounts[i];
                for (size_t j = 1; j < m_vecRunLengths[i]; ++j)
                    m_vecLetters[i + j].runLength = 0;
            }
        }
        ComputePlaceValues();
    }
    m_ullPositionCount = ComputePositionCount();
}

unsigned TGlobalRegister::CountMen() const
{
    if (!IsCustom())
        return static_cast<unsigned>(m_wsTypeName.size() + 2);
    const size_t plus = std::min(m_wsTypeName.find('+'), m_wsTypeName.size());
    const size_t brackets = static_cast<size_t>(std::count(m_wsTypeName.begin(), m_wsTypeName.begin() + plus, '('));
    return static_cast<unsigned>(plus - 4 * brackets + m_ullFixedCount);
}

uint64_t TGlobalRegister::ComputePositionCount() const
{
    if (IsCustom()) {
        uint64_t count = 1;
        for (const TCustomLetter& letter : m_vecCustomLetters)
            count *= letter.radix;
        return count;
    }
    uint64_t count = m_bHasPawns || m_bHasX ? kKingClassesWithPawns : kKingClassesNoPawns;
    for (unsigned i = 1; i < CountMen(); ++i)
        count *= kBoardSquares;
    if (m_bHasPawns && m_bPawnsOn48Squares)
        for (const char c : m_wsTypeName)
            if (IsPawnLetter(c))
                count = count * 3 >> 2;
    if (m_bHasX)
        count /= 8;
    if (m_bMappings) {
        for (size_t i = 0; i < m_vecMappings.size(); ++i) {
            if (!m_vecMappings[i])
                continue;
            const uint64_t squares = IsPawnLetter(m_wsTypeName[i]) ? kPawnSquares : kBoardSquares;
            uint64_t power = 1;
            for (unsigned j = 0; j < m_vecRunLengths[i]; ++j)
                power *= squares;
            count = count / power * m_vecCombinationCounts[i];
        }
    }
    return count;
}

void TGlobalRegister::ComputePlaceValues()
{
    std::fill(std::begin(m_aullPlaceValues), std::end(m_aullPlaceValues), 0);
    if (IsCustom())
        return;
    // Components from the least significant: White king class, Black king, then the men from
    // the last; the letters of a mapped run share its factor.
    const size_t n = m_vecLetters.size();
    const uint64_t classes = m_bHasPawns ? kKingClassesWithPawns : kKingClassesNoPawns;
    if (n + 1 < std::size(m_aullPlaceValues))
        m_aullPlaceValues[n + 1] = 1;
    if (n < std::size(m_aullPlaceValues))
        m_aullPlaceValues[n] = classes;
    uint64_t factor = classes * kBoardSquares;
    for (size_t end = n; end > 0;) {
        size_t start = end - 1;
        while (start > 0 && m_vecLetters[start].runLength == 0)
            --start;
        for (size_t i = start; i < end; ++i)
            if (i < std::size(m_aullPlaceValues))
                m_aullPlaceValues[i] = factor;
        factor *= m_vecLetters[start].radix;
        end = start;
    }
}

bool TGlobalRegister::HasRepeatedPieceLetter() const
{
    int seen[256] = {};
    int depth = 0;
    for (const char c : m_wsTypeName) {
        if (c == '+')
            break;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && ++seen[static_cast<uint8_t>(c)] > 1)
            return true;
    }
    return false;
}

bool TGlobalRegister::BuildCombinationMappings()
{
    if (IsCustom() || CountMen() < kMinMappedMen)
        return false;
    const size_t n = m_wsTypeName.size();
    std::vector<const CMappingCombinationIndexIntoSetBase*> mappings(n, nullptr);
    std::vector<uint8_t> runLengths(n, 0);
    std::vector<uint64_t> counts(n, 0);
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        while (i + run < n && run < kMaxRun && m_wsTypeName[i + run] == m_wsTypeName[i])
            ++run;
        if (run >= 2) {
            const CMappingCombinationIndexIntoSetBase* mapping =
                SharedCombinationMapping(IsPawnLetter(m_wsTypeName[i]), static_cast<unsigned>(run));
            if (!mapping)
                return false;
            mappings[i] = mapping;
            runLengths[i] = static_cast<uint8_t>(run);
            counts[i] = mapping->GetCombinationCount();
        }
        i += run;
    }
    m_vecMappings = std::move(mappings);
    m_vecRunLengths = std::move(runLengths);
    m_vecCombinationCounts = std::move(counts);
    m_bMappings = 1;
    RefreshLayout();
    return true;
}

void TGlobalRegister::SetPawnsOn48Squares(bool on)
{
    m_bPawnsOn48Squares = on ? 1 : 0;
    RefreshLayout();
}

uint64_t TGlobalRegister::GetMemorySize() const
{
    if (m_pDataFile)
        return 0;
    const uint64_t count = m_ullPositionCount;
    if (IsCustom() || CountMen() <= 4)
        return count * m_ucElementWidth;
    if (m_ucStorageKind != kStoragePlain)
        return m_pPackedBuffer ? m_pPackedBuffer->GetSizeWithDirectory() : 0;
    if (m_bSummaryMode)
        return count / 4;
    return count * m_ucElementWidth;
}

namespace {

// The count of look-ups that the data answered, in shards of their own cache line so that the
// search threads do not meet on one counter.
struct alignas(64) TAnswerShard {
    std::atomic<uint64_t> count{0};
};
constexpr size_t kAnswerShards = 64;
TAnswerShard g_answers[kAnswerShards];
std::atomic<size_t> g_nextShard{0};

void CountAnswer()
{
    thread_local const size_t shard = g_nextShard.fetch_add(1, std::memory_order_relaxed) % kAnswerShards;
    g_answers[shard].count.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

uint64_t GlobalRegisterAnswers()
{
    uint64_t total = 0;
    for (const TAnswerShard& shard : g_answers)
        total += shard.count.load(std::memory_order_relaxed);
    return total;
}

uint16_t TGlobalRegister::IsMateByIndex(const TChessboard& board) const
{
    const uint64_t index = m_bHasPawns ? PositionIndexWithPawns(*this, board) : PositionIndexNoPawns(*this, board);
    const uint16_t value = IsMateAtIndex(index);
    if (value != kUnknownMate)
        CountAnswer();
    return value;
}

uint16_t TGlobalRegister::IsMateAtIndex(uint64_t index) const
{
    // A board of another type or a damaged file gives an index outside the data.
    if (index >= m_ullPositionCount)
        return kUnknownMate;
    // Data on disk.
    if (m_pDataFile)
        return ReadFromDisk(index);
    // The summary: the raw 2-bit code.
    if (m_bSummaryMode) {
        if (!m_pData || index / 4 >= m_ullDataBytes)
            return kUnknownMate;
        const uint8_t byte = std::atomic_ref<uint8_t>(m_pData[index / 4]).load(std::memory_order_relaxed);
        return static_cast<uint16_t>((byte >> (2 * (index % 4))) & 3);
    }
    // Plain entries.
    if (m_ucStorageKind == kStoragePlain) {
        const uint64_t width = m_ucElementWidth;
        if (!m_pData || (index + 1) * width > m_ullDataBytes)
            return kUnknownMate;
        uint32_t v;
        if (width == 2)
            v = std::atomic_ref<uint16_t>(reinterpret_cast<uint16_t*>(m_pData.get())[index])
                    .load(std::memory_order_relaxed);
        else
            v = std::atomic_ref<uint8_t>(m_pData[index]).load(std::memory_order_relaxed);
        return HalfMovesOfStoredMate(v, static_cast<uint32_t>(width));
    }
    // The packed buffer.
    if (m_ucStorageKind == kStoragePacked)
        return ReadFromPackedBuffer(index);
    throw std::runtime_error("Unknown random access buffer in TGlobalRegister::IsMateByIndex()");
}

bool TGlobalRegister::HoldsEveryPosition() const
{
    if (m_ucStorageKind != kStoragePlain || m_bSummaryMode)
        return true;
    const uint64_t needed = m_ullPositionCount * m_ucElementWidth;
    if (!m_pDataFile)
        return m_pData && m_ullDataBytes >= needed;
    // Every read of the file seeks first: its end is asked under their lock.
    std::lock_guard<std::mutex> guard(PrecalcDiskReadLock());
    if (std::fseek(m_pDataFile.get(), 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(m_pDataFile.get());
    return end >= 0 && static_cast<uint64_t>(end) >= needed;
}

uint16_t TGlobalRegister::ReadFromDisk(uint64_t index) const
{
    const size_t width = m_ucElementWidth;
    uint8_t bytes[2] = {0, 0};
    {
        std::lock_guard<std::mutex> guard(PrecalcDiskReadLock());
        if (std::fseek(m_pDataFile.get(), static_cast<long>(index * width), SEEK_SET) != 0 ||
            std::fread(bytes, 1, width, m_pDataFile.get()) != width)
            return kUnknownMate;
    }
    return HalfMovesOfStoredMate(bytes[0] | (uint32_t(bytes[1]) << 8), static_cast<uint32_t>(width));
}

uint16_t TGlobalRegister::ReadFromPackedBuffer(uint64_t index) const
{
    if (!m_pPackedBuffer)
        return kUnknownMate;
    uint32_t v;
    try {
        v = m_pPackedBuffer->Get(index, false);
    } catch (const std::runtime_error& e) {
        // A damaged block of a file-backed buffer shows only now, on a search thread: answer
        // unknown instead of ending the thread, and report the file once.
        if (!m_bDamaged.exchange(true, std::memory_order_relaxed)) {
            try {
                const std::string text = "Damaged precalculated data in " + m_wsPackedFileName + " (" + e.what() +
                    "): the positions of type " + m_wsTypeName + " count as unknown.";
                platform::DebugOut(text);
                if (platform::IMainWindowNotify* window = platform::MainWindowNotify())
                    window->Notify(WarningCaption(), text, platform::PromptIcon::Warning);
            } catch (const std::bad_alloc&) {
                // the report is lost; the register is marked all the same
            }
        }
        return kUnknownMate;
    }
    return HalfMovesOfStoredMate(v, m_pPackedBuffer->GetElementWidth());
}

void TGlobalRegister::SetMateByIndex(uint64_t index, uint16_t value)
{
    if (index >= m_ullPositionCount)
        return;
    if (m_bSummaryMode) {
        if (!m_pData || index / 4 >= m_ullDataBytes)
            return;
        // Only the code's two bits: more would spill into the neighbours' codes.
        const uint8_t bits = static_cast<uint8_t>((value & 3) << (2 * (index % 4)));
        std::lock_guard<std::mutex> guard(PrecalcSummaryWriteLock());
        std::atomic_ref<uint8_t>(m_pData[index / 4]).fetch_or(bits, std::memory_order_relaxed);
        return;
    }
    if (m_pPackedBuffer) {
        if (!m_pPackedBuffer->Update(index, value))
            throw std::runtime_error("Error (no mem.) in call to CRandomAccessPackedBufferBase::Update in "
                                     "TGlobalRegister::SetMateByIndex()");
        return;
    }
    const uint64_t width = m_ucElementWidth;
    if (!m_pData || (index + 1) * width > m_ullDataBytes)
        return;
    if (width == 2)
        std::atomic_ref<uint16_t>(reinterpret_cast<uint16_t*>(m_pData.get())[index])
            .store(value, std::memory_order_relaxed);
    else
        std::atomic_ref<uint8_t>(m_pData[index]).store(static_cast<uint8_t>(value), std::memory_order_relaxed);
}

void TGlobalRegister::AttachData(HeapBuffer data, uint64_t bytes)
{
    m_pData = std::move(data);
    m_ullDataBytes = m_pData ? bytes : 0;
    m_pPackedBuffer.reset();
    m_ucStorageKind = kStoragePlain;
}

void TGlobalRegister::AttachDataFile(std::FILE* file) { m_pDataFile.reset(file); }

void TGlobalRegister::AttachDetailsFile(std::FILE* file)
{
    m_pDetailsFile.reset(file);
    if (!file) {
        for (auto& buffer : m_vecSummaryWork64)
            std::vector<uint64_t>().swap(buffer);
        for (auto& buffer : m_vecSummaryWork16)
            std::vector<uint16_t>().swap(buffer);
    }
}

bool TGlobalRegister::ReserveSummaryWorkBuffers()
{
    constexpr size_t kEntries = 0x4000;
    try {
        for (auto& buffer : m_vecSummaryWork64)
            buffer.assign(kEntries, 0);
        for (auto& buffer : m_vecSummaryWork16)
            buffer.assign(kEntries, 0);
    } catch (const std::bad_alloc&) {
        for (auto& buffer : m_vecSummaryWork64)
            std::vector<uint64_t>().swap(buffer);
        for (auto& buffer : m_vecSummaryWork16)
            std::vector<uint16_t>().swap(buffer);
        return false;
    }
    return true;
}

void TGlobalRegister::AttachPackedBuffer(std::unique_ptr<RandomAccessLZWBuffer::CRandomAccessPackedBufferBase> buffer,
    std::string path)
{
    m_pPackedBuffer = std::move(buffer);
    m_wsPackedFileName = std::move(path);
    m_ucStorageKind = kStoragePacked;
    m_bSummaryMode = 0;
    if (m_pPackedBuffer)
        m_ucElementWidth = static_cast<uint8_t>(m_pPackedBuffer->GetElementWidth());
}
