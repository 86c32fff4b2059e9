#pragma once
// TAggregatedTemporaryChessboardRegister: the temporary register of one problem. Its own table
// holds what the search proved; one sub-register per subproblem key (heuristic set and
// parameters key) holds what was found under those heuristics, which the register answers as
// doubtful.
//
// The sub-register map changes only under the register lock held exclusively. Lookups and
// inserts into an existing sub-register hold it shared, so no sub-register is deleted under
// them; an insert that needs an eviction releases it first, since the eviction takes the lock
// exclusively. Lock order: creation lock, then register lock, then table locks; the eviction
// lock (program-wide) before the register lock.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "registers/temporary_register.h"

class TChessProblem;

class TAggregatedTemporaryChessboardRegister : public TTemporaryChessboardRegister<0> {
public:
    using TSubregister = TTemporaryChessboardRegister<1>;

    // Answers of Lookup and LookupWithBounds. The first three are the node answers of
    // board/types.h, which the analysis nodes pass on unchanged.
    static constexpr int8_t kMate = kNodeMate;
    static constexpr int8_t kNoMate = kNodeNoMate;
    static constexpr int8_t kDoubtful = kNodeUndecided;  // no mate found under the node's heuristics
    static constexpr int8_t kUnknown = -2;
    static constexpr int8_t kMateWithinBound = 2;  // LookupWithBounds only

    TAggregatedTemporaryChessboardRegister();
    ~TAggregatedTemporaryChessboardRegister() override;

    // Sub-register total + own table count + per-depth mate entries.
    int64_t GetElementsIn() const override;
    int64_t GetDoubtfulElementsIn() const override { return m_nSubregisterTotal.load(std::memory_order_relaxed); }
    // Empties every sub-register whose protect count is 0; answers the entries removed.
    uint32_t RemoveAllDoubtful() override;

    // The own table's slot count for a task of `taskHalfMoves` half-moves: a long task gets the
    // large table.
    static constexpr uint16_t kLongTaskHalfMoves = 15;
    static constexpr uint32_t SlotsForTask(uint16_t taskHalfMoves)
    {
        return taskHalfMoves < kLongTaskHalfMoves ? 0x4000 : 0x80000;
    }

    // The subproblem key of a heuristic set and its parameters key.
    static int64_t SubproblemKey(uint32_t heuristicSet, int32_t parametersKey)
    {
        return static_cast<int64_t>(parametersKey) * 4294967296LL + heuristicSet;
    }
    // The two halves of a subproblem key.
    static uint32_t HeuristicSetOfKey(int64_t key) { return static_cast<uint32_t>(static_cast<uint64_t>(key)); }
    static int32_t ParametersKeyOfKey(int64_t key) { return static_cast<int32_t>(key >> 32); }

    // kMate, kNoMate, kDoubtful or kUnknown for p half-moves under the node's heuristics.
    int8_t Lookup(uint16_t p, const uint8_t* squares, uint32_t heuristicSet, int32_t parametersKey);
    // As Lookup, with kMateWithinBound for a known mate longer than p but within b.
    int8_t LookupWithBounds(uint16_t p, uint16_t b, const uint8_t* squares, uint32_t heuristicSet,
        int32_t parametersKey);
    // The smallest of p, p - 2, ... at which the register still answers mate; a Lookup answer of
    // p when that is not a mate.
    int16_t LookupShortestMate(uint16_t p, const uint8_t* squares, uint32_t heuristicSet, int32_t parametersKey);

    // Stores that no mate within p was found under these heuristics.
    void InsertIntoSubregister(uint16_t p, const uint8_t* squares, uint32_t heuristicSet, int32_t parametersKey);
    // The same, a mate entry when `noMate` is clear.
    void InsertIntoSubregisterEx(uint16_t p, const uint8_t* squares, uint32_t heuristicSet, int32_t parametersKey,
        bool noMate);

    // The slot count of the own table, of every sub-register and of those created later. Items
    // freed by a new slot count are taken off the counters.
    void SetHashTableSize(uint32_t slots, bool keep);
    uint32_t HashTableSize() const
    {
        return static_cast<uint32_t>(m_nSubregisterSlots.load(std::memory_order_relaxed));
    }
    // Mode 1: the own table, keeping its array; 0: everything, freeing the own array; negative:
    // only the sub-registers.
    void Clear(int8_t mode, bool quiet = false);
    // Spares the sub-register of the key from one RemoveDoubtful.
    void ProtectSubproblem(uint32_t heuristicSet, int32_t parametersKey);
    void Swap(TAggregatedTemporaryChessboardRegister& other);
    // Exchanges only the tables, the sub-registers and their counters and the protect maps.
    void SwapTemporaryData(TAggregatedTemporaryChessboardRegister& other);

    // Eviction: entries of few half-moves first, doubtful ones before them.
    void EmptySomeDataWhenRegisterFull(bool checkFull);
    uint32_t RemoveNMovers(uint16_t n);
    uint32_t RemoveDoubtful(uint32_t heuristicSet, int32_t parametersKey);
    // Appends an event to registerInfo.log when the option RegisterInfoLog is on.
    void WriteRegisterInfoLog(const char* text, uint32_t first, int32_t second);

    // Saved register files (.tmpReg): the image of one level n (the own table, then every
    // sub-register in key order, each after a 12-byte section header); false when the budget ran
    // out. The register and table locks are held shared meanwhile.
    bool SaveExact(std::FILE* file, uint64_t budget, uint64_t& written, uint16_t n) const;
    // Levels start, start - 2, ... 1; false with the first level that did not fit in `failed`.
    bool SaveExactAllPlies(std::FILE* file, uint64_t budget, uint64_t& written, uint16_t start, uint16_t& failed) const;
    // The same image built in `buffer`; nothing is written past `size`.
    bool SaveExactToBuffer(uint8_t* buffer, uint64_t size, uint64_t& written, uint16_t start, uint16_t& failed) const;
    // Reads a plain or "LZ4 " packed image into the register (sized to `slots`, keeping what it
    // holds when the count is unchanged); `length` is the file's length. False when an item held
    // a piece code the FEN writer does not know (it is loaded all the same). Throws
    // std::runtime_error on a read error or a damaged packed image; items inserted before stay.
    bool Load(std::FILE* file, int32_t slots, uint64_t length);
    // The same, logging every item to TmpRegLoad.log and keeping the unpacked image of a packed
    // file in UncompressedTmpRegLoadData.tmpReg.
    bool LoadLogged(std::FILE* file, int32_t slots, uint64_t length);

    // For walks from outside (saving) and tests; the register lock held shared meanwhile.
    const std::map<int64_t, std::unique_ptr<TSubregister>>& Subregisters() const { return m_mapSubregisters; }
    int32_t ProtectCount(uint32_t heuristicSet, int32_t parametersKey) const;

    TChessProblem* m_pOwner = nullptr;
    uint8_t m_bAttached = 0;

protected:
    TAggregatedTemporaryChessboardRegister* AsAggregated() override { return this; }

private:
    void InsertSubregisterEntry(uint16_t p, const uint8_t* squares, int64_t key, bool mate);
    uint32_t RemoveDoubtfulLocked(uint32_t heuristicSet, int32_t parametersKey);
    void ExchangeTemporaryData(TAggregatedTemporaryChessboardRegister& other);
    // Swap (whole) or SwapTemporaryData, under both registers' locks.
    void SwapWith(TAggregatedTemporaryChessboardRegister& other, bool whole);
    // The sub-registers point back at the register that holds them.
    void AdoptSubregisters();
    int64_t FreeRoom() const;
    template <typename Sink>
    bool SaveLevel(Sink& sink, uint16_t n) const;
    template <typename Sink>
    bool SaveLevels(Sink& sink, uint16_t start, uint16_t& failed) const;
    bool LoadImage(std::FILE* file, int32_t slots, uint64_t length, bool logged);
    void LoadItem(const uint8_t* record, int64_t key, bool logged, bool& failure);

    std::map<int64_t, std::unique_ptr<TSubregister>> m_mapSubregisters;
    std::atomic<int32_t> m_nSubregisterTotal{0};
    std::map<int64_t, int32_t> m_mapProtect;
    std::mutex m_csLog;
    std::mutex m_csCreate;
    std::atomic<int64_t> m_llLastEvictionTick;
    std::atomic<int32_t> m_nSubregisterSlots{0};
};
