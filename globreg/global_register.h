#pragma once
// The global registers of precalculated mate lengths, one per position type, and the manager
// that loads them and keeps their memory within the quota.
//
// A TGlobalRegister holds one type's data in one of four forms, asked in this order: read from
// the open data file per probe, a 2-bit summary in memory (the values in the ".details" file),
// plain one- or two-byte entries in memory, or a random-access packed buffer. It owns its data,
// files and packed buffer; its combination mappings are the process's shared ones.
//
// Threads: IsMateByIndex runs on every search thread at once. Memory reads take no lock; all
// disk reads of all registers share one lock (the files' positions move), and summary writes
// another. Plain and summary entries are read and written with relaxed atomic accesses, since
// the verification rewrites entries while the search reads them.
//
// The manager hands out registers with a use each: the first thread that asks for a type loads
// it (register_loader.h) while later askers wait, a failed type is remembered as null, and
// registers without uses are evicted, the longest released first, to keep the memory of all
// registers within the quota. Lock order: load lock before pending lock; register lock before
// pending lock and before use lock. The register lock is recursive: the reservation holds it
// while it evicts, and eviction takes it again.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "board/types.h"
#include "packing/heap_buffer.h"
#include "platform/file_pointer.h"

struct TChessboard;
class CMappingCombinationIndexIntoSetBase;
namespace RandomAccessLZWBuffer {
class CRandomAccessPackedBufferBase;
}

// IsMateByIndex's answer for a position whose value is not known.
constexpr uint16_t kUnknownMate = 0xFFFF;
// One-byte data: the entry of a position that was never generated.
constexpr uint8_t kUnknownStoredValue = 255;
// Two-byte data: every stored value above this one is unknown.
constexpr uint16_t kLargestStoredMate = 0x7FFF;
// The index operations' answer for a board that does not fit the type.
constexpr uint64_t kNoPositionIndex = UINT64_MAX;

// Storage kinds.
constexpr uint8_t kStoragePlain = 0;
constexpr uint8_t kStoragePacked = 2;

// Bits of a data file's first byte (index 0 never stands for a position).
constexpr uint8_t kPrecalcFlagPawnsOn48Squares = 1;
constexpr uint8_t kPrecalcFlagMappings = 2;
constexpr uint8_t kPrecalcFlagWideEntries = 4;

// Half-moves to mate of a stored mate length v in moves: 0 no mate, 2v - 1, or kUnknownMate
// for the unknown entry of one-byte data and for every two-byte value above kLargestStoredMate.
constexpr uint16_t HalfMovesOfStoredMate(uint32_t v, uint32_t width)
{
    if ((width == 1 && v == kUnknownStoredValue) || v > kLargestStoredMate)
        return kUnknownMate;
    return v == 0 ? 0 : static_cast<uint16_t>(2 * v - 1);
}

// The lock of every disk read of precalculated data, and the lock of summary writes.
std::mutex& PrecalcDiskReadLock();
std::mutex& PrecalcSummaryWriteLock();

// One letter of a plain type name, as the index operations read it.
struct TTypeLetter {
    PieceCode code;     // 0 for X and x
    uint8_t pawn;       // P or p
    uint8_t runLength;  // K at the start of a mapped run, 0 inside one, 1 for a letter of its own
    uint8_t ordinal;    // the place of the letter among the equal letters before it
    const CMappingCombinationIndexIntoSetBase* mapping;  // at the start of a mapped run
    uint64_t radix;                                      // of the index component that starts here: 48, 64 or C(N, K)
};

// One letter before the first "+" of a custom name: an unfixed man.
struct TCustomLetter {
    PieceCode code;
    Square top;       // a Black pawn's segment top (the square in brackets), else kNoSquare
    uint8_t ordinal;  // the place of the man among the unfixed men of its kind
    uint8_t radix;    // 64 less the fixed squares, or the length of the pawn's segment
};

// A man of a custom name's "+" groups.
struct TFixedMan {
    PieceCode code;
    Square square;
};

class TGlobalRegister {
public:
    // A plain type from its (even) key: no data, one-byte entries, pawns counted on 48 squares,
    // the summary form for types of at least six men.
    explicit TGlobalRegister(uint64_t key);
    // A custom type from its (odd) key, named after the board and its fixed squares.
    TGlobalRegister(uint64_t key, const TChessboard& board, const std::set<uint8_t>& fixedSquares);
    ~TGlobalRegister();
    TGlobalRegister(const TGlobalRegister&) = delete;
    TGlobalRegister& operator=(const TGlobalRegister&) = delete;

    const std::string& TypeName() const { return m_wsTypeName; }
    uint64_t Key() const { return m_ullKey; }
    bool HasPawns() const { return m_bHasPawns != 0; }
    bool HasX() const { return m_bHasX != 0; }
    bool IsCustom() const { return m_ullFixedCount != 0; }
    // Men of the type, kings included.
    unsigned CountMen() const;
    // Number of indexes: the element count of the type's data.
    uint64_t GetPositionCount() const { return m_ullPositionCount; }
    // Recomputes the place value of each index component (plain types).
    void ComputePlaceValues();
    // The factor by which a change of one in letter i's component changes the index.
    uint64_t PlaceValue(size_t letter) const { return m_aullPlaceValues[letter]; }
    // Some piece letter occurs twice (before the first "+" and outside brackets in a custom name).
    bool HasRepeatedPieceLetter() const;
    // Takes the process's mappings for the name's runs of two to five like letters and indexes
    // by them from now on (place values and position count follow). False for a type of fewer
    // than six men, or when a mapping cannot be built; the register is then unchanged.
    bool BuildCombinationMappings();
    bool UsesMappings() const { return m_bMappings != 0; }

    // Bytes the data take in memory; 0 when they are read from disk.
    uint64_t GetMemorySize() const;
    // Half-moves to mate of the board's position (a position of this type): 0 no mate,
    // kUnknownMate unknown. A summary register answers the raw 2-bit code.
    uint16_t IsMateByIndex(const TChessboard& board) const;
    // The same for an index: kUnknownMate outside the position count.
    uint16_t IsMateAtIndex(uint64_t index) const;
    // Stores a value: the summary form ORs in its low two bits, a packed buffer is asked to
    // update (which throws for the read-only buffers), plain data take it as an entry of their
    // width. Data read from disk are not written; nor is an index outside the position count.
    void SetMateByIndex(uint64_t index, uint16_t value);

    bool IsLoaded() const { return m_bLoaded != 0; }
    bool IsOnDisk() const { return m_pDataFile != nullptr; }
    // The open data file of the disk form (null otherwise); reads of it hold PrecalcDiskReadLock.
    std::FILE* DataFile() const { return m_pDataFile.get(); }
    bool IsRandomAccessPacked() const { return m_ucStorageKind != kStoragePlain; }
    RandomAccessLZWBuffer::CRandomAccessPackedBufferBase* GetPackedBuffer() const { return m_pPackedBuffer.get(); }
    // A damaged block was met in the packed buffer; the register answers unknown from then on
    // for that block's positions.
    bool IsDamaged() const { return m_bDamaged.load(std::memory_order_relaxed); }
    // The data reach every position of the type: packed data and the summary form always, plain
    // data when their bytes, in memory or in the data file, hold the element width times the
    // position count (a cut file answers unknown past its end).
    bool HoldsEveryPosition() const;

    // Puts the position of a plain type's index on the board: the men and kings as the index
    // operations place them, the piece counts, and each White officer in the kept officer squares
    // (rooks, bishops, knights two slots each, the queen one; a third man of a kind takes its second
    // slot). Nothing else of the board changes. False when the index stands for no position.
    bool IndexToBoardNoPawns(uint64_t index, TChessboard& board) const;
    bool IndexToBoardWithPawns(uint64_t index, TChessboard& board) const;

    // What the loader fills in.
    const std::string& ExplicitFileName() const { return m_wsExplicitFileName; }
    void SetExplicitFileName(std::string name) { m_wsExplicitFileName = std::move(name); }
    void SetLoaded(bool loaded) { m_bLoaded = loaded ? 1 : 0; }
    bool PawnsOn48Squares() const { return m_bPawnsOn48Squares != 0; }
    void SetPawnsOn48Squares(bool on);
    bool IsSummaryMode() const { return m_bSummaryMode != 0; }
    void SetSummaryMode(bool on) { m_bSummaryMode = on ? 1 : 0; }
    uint8_t ElementWidth() const { return m_ucElementWidth; }
    void SetElementWidth(uint8_t width) { m_ucElementWidth = width == 2 ? 2 : 1; }
    uint8_t StorageKind() const { return m_ucStorageKind; }
    // Plain entries, or the 2-bit summary in the summary form; `bytes` is their length. Plain
    // storage from now on.
    void AttachData(HeapBuffer data, uint64_t bytes);
    // The plain or summary bytes in memory (null when none).
    const uint8_t* Data() const { return m_pData.get(); }
    // The open data file, read per probe from now on; the register closes it.
    void AttachDataFile(std::FILE* file);
    // The open ".details" file of the summary form; the register closes it.
    void AttachDetailsFile(std::FILE* file);
    std::FILE* DetailsFile() const { return m_pDetailsFile.get(); }
    // The four working buffers kept while the ".details" file is open (0x4000 entries each, two
    // of u64 and two of u16); false when they cannot be had. Closing the details file releases them.
    bool ReserveSummaryWorkBuffers();
    bool HasSummaryWorkBuffers() const { return !m_vecSummaryWork64[0].empty(); }
    // The packed buffer and the file it came from (named in a damage report): packed storage,
    // the summary form off.
    void AttachPackedBuffer(std::unique_ptr<RandomAccessLZWBuffer::CRandomAccessPackedBufferBase> buffer,
        std::string path);

    // What the index operations read.
    size_t LetterCount() const { return m_vecLetters.size(); }
    const TTypeLetter* Letters() const { return m_vecLetters.data(); }
    const std::vector<TCustomLetter>& CustomLetters() const { return m_vecCustomLetters; }
    const std::vector<TFixedMan>& FixedMen() const { return m_vecFixedMen; }
    const std::set<uint8_t>& FixedSquares() const { return m_setFixedSquares; }
    uint64_t FixedCount() const { return m_ullFixedCount; }
    // Compressed number of each square (fixed squares 255), and the square of each number.
    const std::array<uint8_t, 64>& SquareNumbers() const { return m_aucSquareNumbers; }
    const std::array<uint8_t, 64>& NumberedSquares() const { return m_aucNumberedSquares; }

private:
    using TFilePointer = platform::FilePointer;

    void DeriveFromName();
    void RefreshLayout();
    uint64_t ComputePositionCount() const;
    uint16_t ReadFromDisk(uint64_t index) const;
    uint16_t ReadFromPackedBuffer(uint64_t index) const;

    std::string m_wsExplicitFileName;
    std::string m_wsTypeName;
    uint64_t m_ullKey = 0;
    uint8_t m_aucPawnLetters[8] = {};
    uint64_t m_aullPlaceValues[8] = {};
    uint8_t m_bLoaded = 0;
    uint8_t m_bHasPawns = 0;
    uint8_t m_bPawnsOn48Squares = 1;
    uint8_t m_bHasX = 0;
    uint8_t m_bMappings = 0;
    std::vector<const CMappingCombinationIndexIntoSetBase*> m_vecMappings;
    std::vector<uint8_t> m_vecRunLengths;
    std::vector<uint64_t> m_vecCombinationCounts;
    TFilePointer m_pDataFile;
    uint8_t m_bSummaryMode = 0;
    TFilePointer m_pDetailsFile;
    uint8_t m_ucElementWidth = 1;
    uint8_t m_ucStorageKind = kStoragePlain;
    std::unique_ptr<RandomAccessLZWBuffer::CRandomAccessPackedBufferBase> m_pPackedBuffer;
    HeapBuffer m_pData;
    std::set<uint8_t> m_setFixedSquares;
    uint64_t m_ullFixedCount = 0;
    std::array<uint8_t, 64> m_aucSquareNumbers{};

    // Derived once per change of the type's layout, so that a probe only reads.
    uint64_t m_ullDataBytes = 0;
    uint64_t m_ullPositionCount = 0;
    std::vector<TTypeLetter> m_vecLetters;
    std::vector<TCustomLetter> m_vecCustomLetters;
    std::vector<TFixedMan> m_vecFixedMen;
    std::array<uint8_t, 64> m_aucNumberedSquares{};
    std::string m_wsPackedFileName;
    mutable std::atomic<bool> m_bDamaged{false};
    std::vector<uint64_t> m_vecSummaryWork64[2];
    std::vector<uint16_t> m_vecSummaryWork16[2];
};

// Use count and last release of a loaded register.
struct RegisterUseInfo {
    int32_t m_nUseCount = 0;
    uint64_t m_ullLastRelease = 0;  // tick of the last release; 0 until the first
};

// A row of the register lists. A failed type has size and tick all ones and no register.
struct RegisterLoadedInfo {
    uint64_t m_ullMemorySize = 0;
    int32_t m_nUseCount = 0;
    uint64_t m_ullLastRelease = 0;
    TGlobalRegister* m_pRegister = nullptr;
};

// What a node look-up reads besides the board: the limit flags of the thread and the mode bit
// of the problem (its lowered half-move thresholds).
struct TNodeLookupFlags {
    bool sweepKeepOnRecapture = false;
    bool secondLookupLimit = false;
    bool lowerThresholds = false;
    bool operator==(const TNodeLookupFlags&) const = default;
};

// The four look-ups differ only in their key, their refusals before loading and the probe flag.
enum class RegisterLookup : uint8_t {
    Register,   // PositionTypeKey; at most seven men unless fixed squares
    Node,       // the same, and the node rules
    Unchecked,  // PieceCountKey; at most seven men
    Test,       // the same, loading without the probe flag
};

class TGlobalRegisterManager;
// Fills a new register from its files; the manager's loader unless a test installs another.
using GlobalRegisterLoader =
    std::function<bool(TGlobalRegisterManager& manager, TGlobalRegister& reg, bool busy, bool probe)>;

class TGlobalRegisterManager {
public:
    TGlobalRegisterManager();
    // Deletes every register; no thread may use one any more.
    ~TGlobalRegisterManager();
    TGlobalRegisterManager(const TGlobalRegisterManager&) = delete;
    TGlobalRegisterManager& operator=(const TGlobalRegisterManager&) = delete;

    // The one look-up body: the register of the board's type with one use added, loaded on
    // demand; null when the type has none or is refused. `flags` matter to node look-ups only.
    TGlobalRegister* Lookup(const TChessboard& board, RegisterLookup kind, const TNodeLookupFlags& flags = {});

    // The loaded register of the board's PieceCountKey, or null; never loads, adds no use. The
    // pointer may be evicted at once: read it only under a use of one's own.
    TGlobalRegister* FindLoaded(const TChessboard& board);
    // Whether the board's plain type is loaded with its data plainly in memory; answered under
    // the register lock, so no register pointer leaves the manager.
    bool IsLoadedPlainInMemory(const TChessboard& board);
    // One more use of a register of the map; false for a register without a use entry. The
    // caller holds the register lock, so that eviction cannot run in between.
    bool AddUse(TGlobalRegister* reg);
    // Releases one use of the register and stamps the release time. `force` is kept for the
    // callers' sake: uses are counted whether or not the manager is busy.
    void StampAccess(TGlobalRegister* reg, bool force);
    // The same for a held pointer, which becomes null; nothing for null.
    void StampAccessOnRelease(TGlobalRegister*& held);
    // Drops the board's type: a failed entry goes (the type is tried again), a register is
    // unloaded once its uses end.
    void ReleaseGlobalSubregister(const TChessboard& board);
    // Waits until the register has no use, then deletes it and its map entry.
    void RemoveWhenUnused(TGlobalRegister* reg, bool forced);
    // Unloads every register once no load is pending. Without `keepUsed` it refuses (false, and
    // a debug line) while any register has a use; with it, registers in use and failed entries stay.
    bool UnloadAll(bool keepUsed = false);
    // Adds or removes one busy mark of a type being generated.
    void MarkTypeBusy(const std::string& typeName, bool add);
    bool IsBusy() const { return m_ucBusyCount.load(std::memory_order_relaxed) != 0; }

    // Whether `bytes` more may be used for the key's type, evicting unused registers when needed.
    bool ReserveGlobalRegisterMemory(uint64_t bytes, uint64_t key);
    // The loader's quota check: records `bytes` as the pending key's reservation and answers
    // the memory used without it (GetGlobalRegisterMemoryUsed), under the manager's locks.
    uint64_t RecordReservationAndMeasure(uint64_t bytes, uint64_t key);
    // Bytes of the loaded registers and of the other keys' pending reservations.
    uint64_t MeasureMemoryUsed(uint64_t key);
    // The loaded registers in eviction order: oldest release first (failed types last).
    void ListLoadedRegistersByUse(std::vector<RegisterLoadedInfo>& out);
    void ListLoadedRegistersByName(std::map<std::string, RegisterLoadedInfo>& out);
    // Loads under way.
    size_t CountPendingLoads();
    // Bytes the loaded registers take in memory.
    uint64_t GlobalRegisterMemoryInUse();
    // The use count of a register (-1 without a use entry); for the status display and tests.
    int32_t UseCountOf(const TGlobalRegister* reg);

    // The memory quota of all loaded registers, in bytes; the solve driver sets it per problem.
    void SetMemoryQuota(uint64_t bytes) { m_ullQuota.store(bytes, std::memory_order_relaxed); }
    uint64_t GetMemoryQuota() const { return m_ullQuota.load(std::memory_order_relaxed); }
    // Replaces the loader (null: the files' loader); for tests.
    void SetLoader(GlobalRegisterLoader loader);

private:
    uint64_t MemoryUsedLocked(uint64_t key) const;
    bool IsPending(uint64_t key);
    // After every change of m_mapRegisters, under the register lock.
    static void NoteMapChanged();
    void DropDamaged(TGlobalRegister* reg);
    bool AnyUseLocked() const;

    std::map<uint64_t, TGlobalRegister*> m_mapRegisters;
    std::atomic<uint8_t> m_ucBusyCount{0};
    std::map<std::string, int64_t> m_mapBusyNames;
    std::map<TGlobalRegister*, RegisterUseInfo> m_mapUses;
    std::mutex m_csUse;
    std::recursive_mutex m_csRegister;
    std::mutex m_csLoad;
    std::map<uint64_t, uint64_t> m_mapPending;
    std::mutex m_csPending;
    std::mutex m_csBusyNames;
    std::atomic<uint64_t> m_ullQuota{0};
    GlobalRegisterLoader m_fnLoader;
};

// The program's one manager.
TGlobalRegisterManager& GlobalRegisterManager();

// Look-ups of positions by board (IsMateByIndex) that the data answered, with a mate or with
// none, since the program started; every thread's together.
uint64_t GlobalRegisterAnswers();

// The default memory quota: MaxMemRatioForPrecalculatedData (or `ratio`) per cent of physical
// memory, truncated.
uint64_t DefaultGlobalRegisterQuota();
uint64_t DefaultGlobalRegisterQuota(uint8_t ratio);
// A problem's quota: 0 when its flags forbid the global register (PF_NOGLOBREG), its megabyte
// setting when that is not negative, else the default (`defaultQuota` when given).
uint64_t GlobalRegisterQuotaForProblem(uint16_t problemFlags, int32_t megabytes);
uint64_t GlobalRegisterQuotaForProblem(uint16_t problemFlags, int32_t megabytes, uint64_t defaultQuota);

// Whether a node look-up may load a type not yet in the map: h half-moves left, m men besides
// the kings, `bandHeuristics` when the node's set holds one of the band and surround heuristics.
bool NodeLookupMayLoad(unsigned h, unsigned m, bool bandHeuristics, bool whiteQueen, bool lowerThresholds);

// The look-ups by name. Release each register returned with TGlobalRegisterManager::StampAccess.
inline TGlobalRegister* GetGlobalSubregister(TGlobalRegisterManager& manager, const TChessboard& board)
{
    return manager.Lookup(board, RegisterLookup::Register);
}
// As GetGlobalSubregister, but null at once when the node's half-moves or flags make a load
// not worth it.
inline TGlobalRegister* GetGlobalSubregisterForNode(TGlobalRegisterManager& manager, const TChessboard& board,
    const TNodeLookupFlags& flags)
{
    return manager.Lookup(board, RegisterLookup::Node, flags);
}
// The flags of the node's thread and problem (none for a board without them).
TNodeLookupFlags NodeLookupFlagsOf(const TChessboard& board);
inline TGlobalRegister* GetGlobalSubregisterForNode(TGlobalRegisterManager& manager, const TChessboard& board)
{
    return manager.Lookup(board, RegisterLookup::Node, NodeLookupFlagsOf(board));
}
inline TGlobalRegister* GetGlobalSubregisterUnchecked(TGlobalRegisterManager& manager, const TChessboard& board)
{
    return manager.Lookup(board, RegisterLookup::Unchecked);
}
inline TGlobalRegister* GetGlobalSubregisterForTest(TGlobalRegisterManager& manager, const TChessboard& board)
{
    return manager.Lookup(board, RegisterLookup::Test);
}
// Stores GetGlobalSubregisterForNode through `out` and returns `out`.
inline TGlobalRegister** GetGlobalSubregisterInto(TGlobalRegisterManager& manager, const TChessboard& board,
    TGlobalRegister** out)
{
    *out = GetGlobalSubregisterForNode(manager, board);
    return out;
}

// Releases its register's use when it goes out of scope (the unwind paths' release).
class TGlobalRegisterUse {
public:
    TGlobalRegisterUse(TGlobalRegisterManager& manager, TGlobalRegister* reg) : m_rManager(manager), m_pRegister(reg) {}
    ~TGlobalRegisterUse() { m_rManager.StampAccessOnRelease(m_pRegister); }
    TGlobalRegisterUse(const TGlobalRegisterUse&) = delete;
    TGlobalRegisterUse& operator=(const TGlobalRegisterUse&) = delete;
    TGlobalRegister* Get() const { return m_pRegister; }

private:
    TGlobalRegisterManager& m_rManager;
    TGlobalRegister* m_pRegister;
};
