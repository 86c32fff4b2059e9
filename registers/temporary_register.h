#pragma once
// TTemporaryChessboardRegister<N>: a register of analysed positions of one problem, the
// solved-positions register extended by a hash table with its own lock and item count.
// <0> is the base of the aggregated register, whose table holds what the search proved without
// heuristic pruning; <1> is a sub-register holding what was found under one heuristic set.
//
// Locks: the register lock (of the base) before the table lock, always. The table lock is split
// into stripes: a slot's items are guarded by the stripe of its index, so that lookups and inserts
// on different stripes do not wait for each other. Lookups hold their slot's stripe shared,
// inserts exclusively; clears, resizes, removals and walks hold every stripe, taken in index
// order, and nothing holds one stripe while it takes another. The table count is atomic, so it
// can be read without a lock. Callers of the inserts hold no lock of the register: a failed
// insert evicts, and the eviction takes the register lock exclusively.

#include <atomic>
#include <cstdint>

#include "registers/chessboard_register.h"
#include "registers/register_combined_map.h"

// Answers of the table lookups.
constexpr uint8_t kRegisterNoMate = 0;
constexpr uint8_t kRegisterMate = 1;
constexpr uint8_t kRegisterMateWithinBound = 2;  // a mate longer than p but within the bound
constexpr uint8_t kRegisterUnknown = 254;

// What an insert did with the table.
enum class TRegisterInsertOutcome : uint8_t {
    Unchanged,    // an item updated, or nothing to store
    Added,        // a new item
    OutOfMemory,  // nothing stored
};

template <int N>
class TTemporaryChessboardRegister : public TChessboardRegister<bool> {
public:
    using TChessboardRegister<bool>::Insert;

    TTemporaryChessboardRegister();

    int64_t GetElementsIn() const override { return GetTableCount(); }
    uint32_t RemoveAllDoubtful() override { return 0; }

    // Table lookups. Each takes the position's PositionHash, computed once by the caller.
    // Mate within p: kRegisterNoMate, kRegisterMate or kRegisterUnknown.
    uint8_t LookupMateEntry(uint16_t p, const uint8_t* squares, uint32_t hash) const;
    // kRegisterNoMate or kRegisterUnknown.
    uint8_t LookupNoMateEntry(uint16_t p, const uint8_t* squares, uint32_t hash) const;
    // As LookupMateEntry, and kRegisterMateWithinBound for a known mate longer than p but not
    // longer than b.
    uint8_t LookupEntryWithBounds(uint16_t p, uint16_t b, const uint8_t* squares, uint32_t hash) const;
    // kRegisterNoMate when no mate within a is known, else kRegisterMate when a mate needing at
    // least b is known, else kRegisterNoMate; kRegisterUnknown when absent.
    uint8_t LookupMateEntryBounded(uint16_t a, uint16_t b, const uint8_t* squares, uint32_t hash) const;
    // Computes the hash itself (into `hash` when given). 2 when the mate count equals p, 1 when a
    // shorter mate is known (both with the count in `mateCount`), 0 when no mate within p is
    // known, else kRegisterUnknown.
    uint8_t LookupEntry(uint16_t p, const uint8_t* squares, uint32_t* hash, uint16_t* mateCount) const;
    // The stored pair of the position; false when absent.
    bool FindEntry(const uint8_t* squares, uint32_t hash, TRegisterItemValue& value) const;

    // The search's insert: mate (or no mate) within p half-moves, the shortest mate and the
    // longest absence of a mate kept, with the problem's coherence rule.
    void Insert(uint16_t p, const uint8_t* squares, bool mate);
    // The same for a loaded file: an incoherent item is always repaired.
    void InsertLoaded(uint16_t p, const uint8_t* squares, bool mate);
    // A sub-register's insert: the larger count is kept, no coherence rule. On OutOfMemory the
    // caller logs that and evicts once it holds no lock.
    TRegisterInsertOutcome InsertSubregister(uint16_t p, const uint8_t* squares, bool mate);

    // Empties the table (and its array unless `keepArray`) and the per-depth maps. `second` is
    // lowered with the table count during a long clear.
    void Clear(bool keepArray, std::atomic<int32_t>* second, bool quiet);
    void ClearOwn(bool keepArray, bool quiet) { Clear(keepArray, nullptr, quiet); }
    // A new slot count for the table (TRegisterCombinedMap::Resize); the items it frees are
    // taken off the table count and answered.
    uint64_t ResizeTable(uint32_t slots, bool keep);
    // Removes the items with MovesMate <= m and MovesNoMate <= n; answers how many.
    uint32_t RemoveNMoversFromTable(uint16_t m, uint16_t n);

    int32_t GetTableCount() const { return m_nTableCount.load(std::memory_order_relaxed); }

    // Stripes of the table lock; below this many slots every slot is guarded by stripe 0.
    static constexpr uint32_t kTableStripes = 16;

    // Every stripe of the table lock, in index order, until destroyed.
    template <bool Exclusive>
    class TWholeTableGuard {
    public:
        explicit TWholeTableGuard(const TTemporaryChessboardRegister& reg) : m_rStripes(reg.m_acsTable)
        {
            for (TRegisterSpinLock& stripe : m_rStripes)
                Exclusive ? stripe.LockWrite() : stripe.LockRead();
        }
        ~TWholeTableGuard()
        {
            for (uint32_t i = kTableStripes; i-- > 0;)
                Exclusive ? m_rStripes[i].UnlockWrite() : m_rStripes[i].UnlockRead();
        }
        TWholeTableGuard(const TWholeTableGuard&) = delete;
        TWholeTableGuard& operator=(const TWholeTableGuard&) = delete;

    private:
        TRegisterSpinLock (&m_rStripes)[kTableStripes];
    };

    // The table, for walks from outside (saving); hold a TWholeTableGuard<false> meanwhile.
    const TRegisterCombinedMap& Table() const { return m_mapTable; }
    // A new solve may report an incoherent insert again (one report per solve).
    void AllowCoherenceReport() { m_bCoherenceReported.store(0, std::memory_order_relaxed); }

protected:
    enum class TInsertRule : uint8_t { Search, Loaded, Subregister };

    TRegisterInsertOutcome InsertItem(uint16_t p, const uint8_t* squares, bool mate, TInsertRule rule);
    // Logs a failed insert and evicts on the owner, or on this register when it is aggregated.
    void HandleInsertFailure();
    // The problem's exhaustive-search flag (0 without a problem).
    bool ExhaustiveSearch();
    template <typename Answer>
    uint8_t LookupWith(const uint8_t* squares, uint32_t hash, Answer answer) const;

    // The stripe that guards the slot of `hash` at the current slot count.
    uint32_t StripeOf(uint32_t hash) const
    {
        return m_uiStripedSlots.load(std::memory_order_acquire) < kTableStripes ? 0 : hash & (kTableStripes - 1);
    }
    // Takes the stripe of the hash's slot into `guard`; the slot count cannot change while it is
    // held, so a count changed before the stripe was had is seen and the right stripe taken.
    template <typename Guard>
    void LockSlotStripe(Guard& guard, uint32_t hash) const
    {
        for (;;) {
            const uint32_t stripe = StripeOf(hash);
            guard.Lock(m_acsTable[stripe]);
            if (StripeOf(hash) == stripe)
                return;
        }
    }
    // The table's slot count as the stripes read it, set with every stripe held.
    void NoteSlotCount() { m_uiStripedSlots.store(m_mapTable.SlotCount(), std::memory_order_release); }

    TRegisterCombinedMap m_mapTable;
    std::atomic<int32_t> m_nTableCount{0};
    mutable TRegisterSpinLock m_acsTable[kTableStripes];
    std::atomic<uint32_t> m_uiStripedSlots{0};
    std::atomic<uint8_t> m_bCoherenceReported{0};
};

extern template class TTemporaryChessboardRegister<0>;
extern template class TTemporaryChessboardRegister<1>;
