#pragma once
// TChessboardRegister: a problem's register of solved positions, kept per start position in the
// folder SolvedProblemsDB, and the base of the temporary registers, which use its lock, flags,
// limits and counters but never its files.
//
// Per-depth maps: odd half-move counts hold mate entries (White to move: mate within d, or no
// mate within d), even counts defence entries (Black to move: the defence holds for d, or
// fails within d).
//
// Files, little-endian:
//   .cspdb  headerless 76-byte records: the 64 square codes, then TSubproblemRegisterInfo;
//           ascending half-moves, within one count in key order; at most 13797 records.
//   .cpdb   the 48-byte TSolvedProblemHeader, then its N solution moves (4 bytes each) when the
//           solution flag is set.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard_id.h"
#include "board/types.h"
#include "platform/register_spin_lock.h"
#include "registers/register_item.h"

class TAggregatedTemporaryChessboardRegister;

// Exchanges the values of two atomics, each access relaxed: for the swap of two registers that no
// other thread uses meanwhile.
template <typename T>
void SwapAtomics(std::atomic<T>& a, std::atomic<T>& b)
{
    b.store(a.exchange(b.load(std::memory_order_relaxed), std::memory_order_relaxed), std::memory_order_relaxed);
}

// The program's version number, written into solved-position entries and problem records.
constexpr uint16_t ProgramVersion = 948;
// Records a .cspdb file holds at most (13797 × 76 = 1048572 bytes).
constexpr uint32_t kMaxSolvedPositionRecords = 13797;

// The value of a per-depth entry and the tail of a .cspdb record.
template <typename TResult>
struct TSubproblemRegisterInfo {
    uint16_t halfMoves;  // equal to the key of the per-depth map that holds it
    uint16_t version;
    TMove move;      // the proving move; all 0 when none was given
    uint8_t result;  // 1 mate / the defence holds; 0 no mate / the defence fails
    uint8_t padding[3];
};
static_assert(sizeof(TSubproblemRegisterInfo<bool>) == 12);

// When and how a solve ended, one for each half of the problem record.
struct TSolveStamp {
    int32_t date;     // year × 10000 + month × 100 + day
    int32_t time;     // hour × 10000 + minute × 100 + second
    int32_t ms;       // solving time
    int32_t version;  // ProgramVersion of the solving program
};

// The record of a problem's last solve, the head of its .cpdb file.
struct TSolvedProblemHeader {
    int16_t halfMoves;
    uint8_t noSolutionPresent;
    uint8_t solutionPresent;
    TSolveStamp noSolution;
    int32_t movePresent;  // the no-solution record's key
    uint8_t moveFrom;
    uint8_t moveTo;
    uint8_t moveFlags;  // low 5 bits written, low 6 bits read
    uint8_t moveZero;
    TSolveStamp solution;
    int32_t moveCount;  // N: the solution moves that follow in the file

    // With p negative the solution flag alone; else also the stored half-moves equal p.
    bool IsSolvedFor(int16_t p) const;
    // With p negative the no-solution flag alone; else, with that flag, p at least the stored
    // half-moves when a move is stored and at most them when none is.
    bool IsUnsolvedFor(int16_t p) const;
    void Swap(TSolvedProblemHeader& other);
};
static_assert(sizeof(TSolvedProblemHeader) == 48);
static_assert(offsetof(TSolvedProblemHeader, noSolution) == 4 && offsetof(TSolvedProblemHeader, movePresent) == 20 &&
    offsetof(TSolvedProblemHeader, solution) == 28 && offsetof(TSolvedProblemHeader, moveCount) == 44);

// Lookup answers of the per-depth maps.
constexpr uint8_t kSolvedNo = 0;
constexpr uint8_t kSolvedYes = 1;
constexpr uint8_t kSolvedUnknown = 254;

// The temporary-register limit in MiB, a program-wide value: (physical memory / 2^20) ×
// MaxMemRatioForTempReg / 100. Set when the options are loaded and when the ratio changes;
// until then it follows the option's current value. Read by ComputeMemoryLimits.
uint32_t GetTempRegisterLimitMB();
void SetTempRegisterLimitMB(uint32_t megabytes);
// The limit for a ratio in percent on this machine, computed in 64 bits and saturated to 32.
uint32_t ComputeTempRegisterLimitMB(uint8_t ratioPercent);
// The capacity never reaches INT32_MAX, so the signed 32-bit element counts cannot wrap even
// when many threads pass the capacity test together.
constexpr uint32_t kMaxRegisterCapacity = 0x7FFF0000u;

template <typename TResult>
class TChessboardRegister {
public:
    using TInfo = TSubproblemRegisterInfo<TResult>;
    using TDepthMap = std::map<TChessboardRegisterItem, TInfo, TRegisterKeyLess>;
    using TDepthMaps = std::map<uint16_t, TDepthMap>;

    TChessboardRegister();
    virtual ~TChessboardRegister() = default;
    TChessboardRegister(const TChessboardRegister&) = delete;
    TChessboardRegister& operator=(const TChessboardRegister&) = delete;

    // Entries counted against the capacity: the mate entries here; the tables in the temporary
    // registers.
    virtual int64_t GetElementsIn() const { return DepthEntryCount(); }
    virtual int64_t GetDoubtfulElementsIn() const { return m_nDoubtfulElementsIn.load(std::memory_order_relaxed); }
    virtual uint32_t RemoveAllDoubtful() { return 0; }

    // Makes `squares` the start position and loads its two files. The same position again
    // changes nothing. Damaged records are skipped and logged; a damaged file never stops the
    // load. Throws the text of TChessboardId::Encode for a square code it does not know.
    void LoadSolvedProblem(const uint8_t* squares);
    const uint8_t* GetStartSquares() const { return m_aucStartSquares; }

    // Stores that White mates (result) or does not mate within p half-moves, with the proving
    // move, and saves the .cspdb file when `save`. Throws std::runtime_error when a stored entry
    // says the opposite. False only when the save could not write the file (the old one stays).
    bool Insert(uint16_t p, const uint8_t* squares, bool result, const TMove* move, bool save);
    // The same for Black to move: the defence holds (result) or fails within p half-moves.
    bool InsertDefence(uint16_t p, const uint8_t* squares, bool result, const TMove* move, bool save);
    // kSolvedYes (with the proving move), kSolvedNo, or kSolvedUnknown.
    uint8_t LookupMate(uint16_t p, const uint8_t* squares, TMove* move) const;
    uint8_t LookupDefence(uint16_t p, const uint8_t* squares, TMove* move) const;

    bool SaveSolvedProblem();
    bool ReadSolvedProblemHeader();
    bool SaveSolvedProblemHeader();
    // The problem record of a solve: no solution (with the key tried, or none), or the solution.
    // Both end by saving the .cpdb file; a key equal to the stored one writes nothing. A run
    // without a key that was not `exhaustive` (heuristics may have hidden the key) leaves a
    // stored key in place.
    void RecordNoSolution(const TMove* move, int16_t p, uint32_t milliseconds, bool exhaustive = true);
    bool RecordSolution(const std::vector<TMove>& moves, int16_t p, uint32_t milliseconds);
    const TSolvedProblemHeader& GetSolvedProblemHeader() const { return m_hdrSolved; }
    const std::vector<TMove>& GetSolutionMoves() const { return m_vecSolutionMoves; }
    const std::string& CspdbPath() const { return m_wsCspdbPath; }
    const std::string& CpdbPath() const { return m_wsCpdbPath; }

    // Empties the per-depth maps and the problem record; answers the old element count.
    int32_t ClearDepthMaps();
    // Exchanges everything but the lock.
    void Swap(TChessboardRegister& other);

    // Memory limit (bytes), usable memory (73 % of it) and capacity (entries of 96 bytes).
    void ComputeMemoryLimits();
    uint64_t GetMemoryLimit() const { return m_ullMemoryLimit.load(std::memory_order_relaxed); }
    uint64_t GetUsableMemory() const { return m_ullUsableMemory.load(std::memory_order_relaxed); }
    uint32_t GetCapacity() const { return m_uiCapacity.load(std::memory_order_relaxed); }
    // For the options dialog and tests: a capacity set directly.
    void SetCapacity(uint32_t capacity) { m_uiCapacity.store(capacity, std::memory_order_relaxed); }

    // Writes an event to the register information log through the owner, or through this
    // register when it is an aggregated register; other registers write nothing.
    void LogToOwner(const char* text, uint32_t parameter);

    // While clear, no entry of 3 half-moves or fewer is stored.
    bool ShortEntriesAllowed() const { return m_bShortEntries.load(std::memory_order_relaxed) != 0; }
    void SetShortEntriesAllowed(bool on) { m_bShortEntries.store(on ? 1 : 0, std::memory_order_relaxed); }
    // Set: this register reads and writes no files.
    void SetFileless(bool on) { m_bNoFiles = on ? 1 : 0; }
    TAggregatedTemporaryChessboardRegister* GetOwnerRegister() const { return m_pOwnerRegister; }
    void SetOwnerRegister(TAggregatedTemporaryChessboardRegister* owner) { m_pOwnerRegister = owner; }
    // The register lock, for walks over the register's data from outside (saving).
    TRegisterSpinLock& RegisterLock() const { return m_csRegister; }
    int32_t DepthEntryCount() const { return m_nElementsIn.load(std::memory_order_relaxed); }

    // When set, the solve driver writes no solved-problem record for this register.
    uint8_t m_bSteered = 0;

protected:
    // This register as an aggregated register, or null.
    virtual TAggregatedTemporaryChessboardRegister* AsAggregated() { return nullptr; }
    // The register that evicts for this one: the owner, or this one when it is aggregated.
    TAggregatedTemporaryChessboardRegister* EvictionTarget();
    // Caller holds the lock exclusively.
    int32_t ClearDepthMapsLocked();

    TDepthMaps m_mapDepths;
    uint8_t m_aucStartSquares[64];
    uint8_t m_bPruning = 1;  // 0 only while a file is loaded: superseded entries stay
    uint8_t m_bNoFiles = 0;
    std::atomic<uint8_t> m_bShortEntries{1};
    TChessboardId m_idStart;
    TSolvedProblemHeader m_hdrSolved;
    std::vector<TMove> m_vecSolutionMoves;
    std::string m_wsCspdbPath;
    std::string m_wsCpdbPath;
    std::atomic<int32_t> m_nElementsIn{0};
    std::atomic<int32_t> m_nDoubtfulElementsIn{0};
    mutable TRegisterSpinLock m_csRegister;
    std::atomic<uint64_t> m_ullMemoryLimit{0};
    std::atomic<uint64_t> m_ullUsableMemory{0};
    std::atomic<uint32_t> m_uiCapacity{0};
    TAggregatedTemporaryChessboardRegister* m_pOwnerRegister = nullptr;

private:
    template <bool Defence>
    bool InsertEntry(uint16_t p, const uint8_t* squares, bool result, const TMove* move, bool save);
    template <bool Defence>
    uint8_t LookupLocked(uint16_t p, const TChessboardRegisterItem& key, TMove* move) const;
    bool SaveSolvedProblemLocked();
    // Writes the .cspdb file, at most kMaxSolvedPositionRecords records; false when it could not
    // be written. `complete` tells whether every entry went in.
    bool WriteSolvedPositionsLocked(bool& complete);
    void LoadPositionsFile();
};

extern template class TChessboardRegister<bool>;
