/*
 * Keeps two half-move counts for each position, one for a known mate and one for a proven absence
 * of mate, with 0 for nothing known. The lookups that give an answer code go through LookupWith,
 * which finds the item under its stripe and lets a lambda judge the pair. Inserts go through
 * InsertItem, whose rule decides how counts merge and whether a contradiction is repaired. Nothing
 * can be stored until the table has an array. Clears, resizes and removals hold every stripe and
 * correct the item count.
 */
#include "registers/temporary_register.h"

#include <new>
#include <string>

#include "board/chessboard.h"
#include "board/fen.h"
#include "platform/debug_out.h"
#include "platform/gui_notify.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"

namespace {

// The note on an item that says both "mate within m" and "no mate within n ≥ m".
std::string IncoherenceText(const uint8_t* squares, uint16_t p, bool mate, TRegisterItemValue value)
{
    TChessboard board{};
    std::memcpy(board.squares, squares, sizeof board.squares);
    return ToFENString(board, true) + "\n\nnMoves=" + std::to_string(p) + ", bThereIsMate=" + (mate ? "1" : "0") +
        "\nMovesMate=" + std::to_string(value.MovesMate) + ", MovesNoMate=" + std::to_string(value.MovesNoMate);
}

// Mate within m known: no mate can be known beyond m - 2.
void LowerNoMateBelowMate(TRegisterItemValue& value)
{
    // A mate within 5 leaves no mate within 3. A count of 1 is set apart because 1 - 2 would wrap
    // to 65535. MovesMate must not be 0 here, which InsertItem tests first.
    value.MovesNoMate = value.MovesMate == 1 ? 0 : static_cast<uint16_t>(value.MovesMate - 2);
}

}  // namespace

template <int N>
TTemporaryChessboardRegister<N>::TTemporaryChessboardRegister()
{
    SetFileless(true);
}

template <int N>
template <typename Answer>
uint8_t TTemporaryChessboardRegister<N>::LookupWith(const uint8_t* squares, uint32_t hash, Answer answer) const
{
    TRegisterReadGuard guard;
    // The slot is worked out after locking, because until then a resize can change the slot count.
    // The stripe stays held while `answer` runs, since `value` points into the table.
    LockSlotStripe(guard, hash);
    if (!m_mapTable.HasArray())
        return kRegisterUnknown;
    const TRegisterItemValue* value = m_mapTable.Find(MakeRegisterItem(squares), m_mapTable.SlotOf(hash));
    return value ? answer(*value) : kRegisterUnknown;
}

// With b = p no mate is longer than p yet within b, so the bounded lookup answers exactly this.
template <int N>
uint8_t TTemporaryChessboardRegister<N>::LookupMateEntry(uint16_t p, const uint8_t* squares, uint32_t hash) const
{
    return LookupEntryWithBounds(p, p, squares, hash);
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::LookupNoMateEntry(uint16_t p, const uint8_t* squares, uint32_t hash) const
{
    return LookupWith(squares, hash, [p](const TRegisterItemValue& v) {
        // An absence of mate within 7 also answers for 5. The test against 0 keeps an unset count
        // from answering p = 0.
        return v.MovesNoMate != 0 && v.MovesNoMate >= p ? kRegisterNoMate : kRegisterUnknown;
    });
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::LookupEntryWithBounds(uint16_t p, uint16_t b, const uint8_t* squares,
    uint32_t hash) const
{
    return LookupWith(squares, hash, [p, b](const TRegisterItemValue& v) {
        // With a mate count of 7 and a no-mate count of 5, p = 5 gives no mate and p = 7 gives
        // mate; p = 6 gives a mate within the bound when b is 9, and unknown when b is 6.
        if (v.MovesNoMate != 0 && v.MovesNoMate >= p)
            return kRegisterNoMate;
        if (v.MovesMate == 0)
            return kRegisterUnknown;
        if (v.MovesMate <= p)
            return kRegisterMate;
        return v.MovesMate <= b ? kRegisterMateWithinBound : kRegisterUnknown;
    });
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::LookupMateEntryBounded(uint16_t a, uint16_t b, const uint8_t* squares,
    uint32_t hash) const
{
    return LookupWith(squares, hash, [a, b](const TRegisterItemValue& v) {
        // A stored item never answers unknown here: with a = 3, b = 5 and no absence of mate
        // recorded, a mate count of 7 gives mate while 4 gives no mate.
        if (v.MovesNoMate != 0 && v.MovesNoMate >= a)
            return kRegisterNoMate;
        if (v.MovesMate != 0 && v.MovesMate >= b)
            return kRegisterMate;
        return kRegisterNoMate;
    });
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::LookupEntry(uint16_t p, const uint8_t* squares, uint32_t* hash,
    uint16_t* mateCount) const
{
    const uint32_t h = PositionHash(squares);
    if (hash)
        *hash = h;
    return LookupWith(squares, h, [p, mateCount](const TRegisterItemValue& v) {
        // The mate is tested before its absence, unlike in the two bounded lookups. For p = 5, a
        // count of 5 answers 2 and a count of 3 answers 1. p must be at least 1, as an unset count
        // of 0 would equal p = 0.
        if (v.MovesMate == p || (v.MovesMate != 0 && v.MovesMate < p)) {
            if (mateCount)
                *mateCount = v.MovesMate;
            return v.MovesMate == p ? kRegisterMateWithinBound : kRegisterMate;
        }
        if (v.MovesNoMate != 0 && v.MovesNoMate >= p)
            return kRegisterNoMate;
        return kRegisterUnknown;
    });
}

template <int N>
bool TTemporaryChessboardRegister<N>::FindEntry(const uint8_t* squares, uint32_t hash, TRegisterItemValue& value) const
{
    TRegisterReadGuard guard;
    LockSlotStripe(guard, hash);
    if (!m_mapTable.HasArray())
        return false;
    const TRegisterItemValue* found = m_mapTable.Find(MakeRegisterItem(squares), m_mapTable.SlotOf(hash));
    // Copied while the stripe is held; `value` is left alone when the position is absent.
    if (found)
        value = *found;
    return found != nullptr;
}

template <int N>
bool TTemporaryChessboardRegister<N>::ExhaustiveSearch()
{
    const TAggregatedTemporaryChessboardRegister* aggregated = AsAggregated();
    return aggregated && aggregated->m_pOwner && aggregated->m_pOwner->m_bQuickModeOff != 0;
}

template <int N>
TRegisterInsertOutcome TTemporaryChessboardRegister<N>::InsertItem(uint16_t p, const uint8_t* squares, bool mate,
    TInsertRule rule)
{
    using Outcome = TRegisterInsertOutcome;
    // Short entries.
    if (!ShortEntriesAllowed() && p <= 3)
        return Outcome::Unchanged;
    const TChessboardRegisterItem key = MakeRegisterItem(squares);
    const uint32_t hash = PositionHash(squares);
    const bool exhaustive = rule == TInsertRule::Search && ExhaustiveSearch();
    bool report = false;
    TRegisterItemValue reported{};
    {
        TRegisterWriteGuard guard;
        LockSlotStripe(guard, hash);
        if (!m_mapTable.HasArray())
            return Outcome::Unchanged;  // not sized yet: nothing can be stored
        const uint32_t slot = m_mapTable.SlotOf(hash);
        try {
            TRegisterItemValue* value = m_mapTable.Find(key, slot);
            if (!value) {
                m_mapTable.Insert(key, slot, mate ? TRegisterItemValue{p, 0} : TRegisterItemValue{0, p});
                m_nTableCount.fetch_add(1, std::memory_order_relaxed);
                return Outcome::Added;
            }
            if (rule == TInsertRule::Subregister) {
                // Both counts only grow under this rule: 5 followed by 7 becomes 7, also for a
                // mate, where the other rules would keep 5.
                uint16_t& field = mate ? value->MovesMate : value->MovesNoMate;
                if (field < p)
                    field = p;
                return Outcome::Unchanged;
            }
            if (mate) {
                if (value->MovesMate == 0 || value->MovesMate > p)
                    value->MovesMate = p;
            } else if (value->MovesNoMate < p) {
                value->MovesNoMate = p;
            }
            // A mate within 5 and no mate within 5 exclude each other, while a no-mate count of 4
            // is let through. An exhaustive search keeps the contradictory pair as it is and at
            // most reports it.
            if (value->MovesMate != 0 && value->MovesNoMate >= value->MovesMate) {
                if (!exhaustive) {
                    LowerNoMateBelowMate(*value);
                } else if (CheckTempRegCoherency != 0) {
                    report = true;
                    // Copied for the note, because another thread may change the item once the
                    // stripe is free.
                    reported = *value;
                }
            }
        } catch (const std::bad_alloc&) {
            // The item count has not been raised, and leaving the scope frees the stripe before
            // the caller evicts.
            return Outcome::OutOfMemory;
        }
    }
    // The report goes out after the lock is released and never waits for the user: a modal box
    // under the table lock would stall every thread that uses the table.
    if (report && m_bCoherenceReported.exchange(1, std::memory_order_relaxed) == 0) {
        try {
            const std::string text = IncoherenceText(squares, p, mate, reported);
            platform::DebugOut("Error: " + text);
            if (platform::IMainWindowNotify* window = platform::MainWindowNotify())
                window->Notify("Error", text, platform::PromptIcon::Error);
        } catch (const std::bad_alloc&) {
            // the note is lost; the item is stored as it is
        }
    }
    return Outcome::Unchanged;
}

template <int N>
void TTemporaryChessboardRegister<N>::HandleInsertFailure()
{
    LogToOwner("Exception caught in method TChessboardRegister::Insert", 0);
    // The failed insert is not repeated, so its entry is lost. Without a target, only the log
    // entry is made.
    if (TAggregatedTemporaryChessboardRegister* target = EvictionTarget())
        target->EmptySomeDataWhenRegisterFull(false);
}

template <int N>
void TTemporaryChessboardRegister<N>::Insert(uint16_t p, const uint8_t* squares, bool mate)
{
    if (InsertItem(p, squares, mate, TInsertRule::Search) == TRegisterInsertOutcome::OutOfMemory)
        HandleInsertFailure();
}

template <int N>
void TTemporaryChessboardRegister<N>::InsertLoaded(uint16_t p, const uint8_t* squares, bool mate)
{
    if (InsertItem(p, squares, mate, TInsertRule::Loaded) == TRegisterInsertOutcome::OutOfMemory)
        HandleInsertFailure();
}

template <int N>
TRegisterInsertOutcome TTemporaryChessboardRegister<N>::InsertSubregister(uint16_t p, const uint8_t* squares, bool mate)
{
    return InsertItem(p, squares, mate, TInsertRule::Subregister);
}

template <int N>
void TTemporaryChessboardRegister<N>::Clear(bool keepArray, std::atomic<int32_t>* second, bool quiet)
{
    // The register lock first, as everywhere; the owner may hold it already.
    TRegisterWriteGuard registerGuard(m_csRegister);
    const TWholeTableGuard<true> tableGuard(*this);
    m_mapTable.Clear(keepArray, &m_nTableCount, second, quiet);
    NoteSlotCount();
    ClearDepthMapsLocked();
    m_nTableCount.store(0, std::memory_order_relaxed);
    AllowCoherenceReport();
}

template <int N>
uint64_t TTemporaryChessboardRegister<N>::ResizeTable(uint32_t slots, bool keep)
{
    const TWholeTableGuard<true> guard(*this);
    const uint64_t freed = m_mapTable.Resize(slots, keep);
    // Must happen while every stripe is held. When the table grows from 8 to 32 slots, hash 21
    // moves from stripe 0 to stripe 5 (21 & 15); a thread that waited for stripe 0 sees the new
    // count in LockSlotStripe and takes stripe 5 instead.
    NoteSlotCount();
    m_nTableCount.fetch_sub(static_cast<int32_t>(freed), std::memory_order_relaxed);
    return freed;
}

template <int N>
uint32_t TTemporaryChessboardRegister<N>::RemoveNMoversFromTable(uint16_t m, uint16_t n)
{
    const TWholeTableGuard<true> guard(*this);
    const uint32_t removed = m_mapTable.RemoveNMovers(m, n);
    m_nTableCount.fetch_sub(static_cast<int32_t>(removed), std::memory_order_relaxed);
    return removed;
}

// The members are defined here and the header declares these two instances extern, so another N
// would need its own line to link.
template class TTemporaryChessboardRegister<0>;
template class TTemporaryChessboardRegister<1>;
