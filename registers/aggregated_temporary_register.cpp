/*
 * Answers and stores search results for one problem in two tiers: the own table is asked first,
 * and only when it knows nothing is the sub-register of the subproblem key consulted. Inserts
 * shown here go to the sub-registers, which are created on first use. Room is made before an
 * insert takes its locks, because the eviction needs the register lock itself. Resizing, clearing
 * and swapping hold that lock exclusively and keep the shared entry total in step with the
 * sub-registers.
 */
#include "registers/aggregated_temporary_register.h"

#include <new>
#include <utility>

#include "platform/clock.h"

namespace {

// The first eviction is never skipped by the rule that keeps evictions 16 ms apart.
constexpr int64_t kInitialEvictionAgeMs = 100;

}  // namespace

// The conversion to a signed 64-bit value comes before the subtraction, so a tick count below 100
// gives a negative stamp and not a wrapped one.
TAggregatedTemporaryChessboardRegister::TAggregatedTemporaryChessboardRegister()
    : m_llLastEvictionTick(static_cast<int64_t>(platform::TickCount()) - kInitialEvictionAgeMs)
{}

TAggregatedTemporaryChessboardRegister::~TAggregatedTemporaryChessboardRegister() { Clear(0, true); }

int64_t TAggregatedTemporaryChessboardRegister::GetElementsIn() const
{
    // The first operand is widened so that the sum is formed in 64 bits. The three counters are
    // read one after another without a lock, so the result is an estimate while other threads
    // insert.
    return static_cast<int64_t>(m_nSubregisterTotal.load(std::memory_order_relaxed)) +
        m_nTableCount.load(std::memory_order_relaxed) + m_nElementsIn.load(std::memory_order_relaxed);
}

int8_t TAggregatedTemporaryChessboardRegister::Lookup(uint16_t p, const uint8_t* squares, uint32_t heuristicSet,
    int32_t parametersKey)
{
    return LookupWithBounds(p, p, squares, heuristicSet, parametersKey);
}

// Lookup is this with b = p (LookupMateEntry is LookupEntryWithBounds with b = p).
int8_t TAggregatedTemporaryChessboardRegister::LookupWithBounds(uint16_t p, uint16_t b, const uint8_t* squares,
    uint32_t heuristicSet, int32_t parametersKey)
{
    TRegisterReadGuard guard(m_csRegister);
    // One hash serves both the own table and the sub-register, so the squares are hashed once per
    // lookup.
    const uint32_t hash = PositionHash(squares);
    const uint8_t own = LookupEntryWithBounds(p, b, squares, hash);
    if (own != kRegisterUnknown)
        return static_cast<int8_t>(own);
    const auto it = m_mapSubregisters.find(SubproblemKey(heuristicSet, parametersKey));
    if (it == m_mapSubregisters.end())
        return kUnknown;
    // Only an absence of mate is taken from a sub-register. It holds merely under the node's
    // heuristics, hence kDoubtful; any other answer counts as kUnknown.
    return it->second->LookupNoMateEntry(p, squares, hash) == kRegisterNoMate ? kDoubtful : kUnknown;
}

int16_t TAggregatedTemporaryChessboardRegister::LookupShortestMate(uint16_t p, const uint8_t* squares,
    uint32_t heuristicSet, int32_t parametersKey)
{
    const int8_t answer = Lookup(p, squares, heuristicSet, parametersKey);
    // At p = 1 the recursion has to stop, since 1 - 2 would wrap to 65535 in 16 bits.
    if (answer <= 0 || p == 1)
        return answer;
    // With mates known for 5 and 3 but not for 1, the call for 5 asks 3, which asks 1; that one
    // fails, so 3 is returned through both levels. Each level locks anew, so other threads may
    // change the register in between.
    const int16_t shorter = LookupShortestMate(static_cast<uint16_t>(p - 2), squares, heuristicSet, parametersKey);
    return shorter > 0 ? shorter : static_cast<int16_t>(p);
}

void TAggregatedTemporaryChessboardRegister::InsertIntoSubregister(uint16_t p, const uint8_t* squares,
    uint32_t heuristicSet, int32_t parametersKey)
{
    InsertIntoSubregisterEx(p, squares, heuristicSet, parametersKey, true);
}

void TAggregatedTemporaryChessboardRegister::InsertIntoSubregisterEx(uint16_t p, const uint8_t* squares,
    uint32_t heuristicSet, int32_t parametersKey, bool noMate)
{
    // Room.
    const uint32_t capacity = GetCapacity();
    // A capacity of 0 always lands here and stores nothing. Otherwise some data is evicted and the
    // insert goes on without a second check of the room.
    if (GetElementsIn() >= capacity) {
        if (capacity == 0)
            return;
        EmptySomeDataWhenRegisterFull(false);
    }
    // Short entries.
    if (!ShortEntriesAllowed() && p == 3 && noMate)
        return;
    InsertSubregisterEntry(p, squares, SubproblemKey(heuristicSet, parametersKey), !noMate);
}

// Under the creation lock, which serialises the creators of sub-registers. An existing
// sub-register is filled under the register lock held shared, so no clear deletes it meanwhile;
// a new one is built aside and linked under the lock held exclusively. The eviction after a
// failure runs once no lock is held, since it takes the register lock exclusively.
void TAggregatedTemporaryChessboardRegister::InsertSubregisterEntry(uint16_t p, const uint8_t* squares, int64_t key,
    bool mate)
{
    TRegisterInsertOutcome outcome = TRegisterInsertOutcome::Unchanged;
    {
        std::lock_guard<std::mutex> creation(m_csCreate);
        TRegisterReadGuard shared(m_csRegister);
        const auto it = m_mapSubregisters.find(key);
        if (it != m_mapSubregisters.end()) {
            outcome = it->second->InsertSubregister(p, squares, mate);
            // Only an added entry raises the total; an unchanged one would otherwise be counted
            // twice.
            if (outcome == TRegisterInsertOutcome::Added)
                m_nSubregisterTotal.fetch_add(1, std::memory_order_relaxed);
        } else {
            // The shared hold must end before the exclusive one is requested below, or the thread
            // would wait for itself. The creation lock stays held, so other creators still wait.
            shared.Release();
            try {
                auto subregister = std::make_unique<TSubregister>();
                subregister->SetOwnerRegister(this);
                const int32_t slots = m_nSubregisterSlots.load(std::memory_order_relaxed);
                if (slots > 0)
                    subregister->ResizeTable(static_cast<uint32_t>(slots), false);
                outcome = subregister->InsertSubregister(p, squares, mate);
                if (outcome != TRegisterInsertOutcome::OutOfMemory) {
                    TRegisterWriteGuard exclusive(m_csRegister);
                    // The count is read before the pointer is moved into the map, after which it
                    // would be null. It joins the total only once the link has succeeded, so a
                    // failed allocation leaves the total as it was.
                    const int32_t items = subregister->GetTableCount();
                    m_mapSubregisters.emplace(key, std::move(subregister));
                    m_nSubregisterTotal.fetch_add(items, std::memory_order_relaxed);
                }
            } catch (const std::bad_alloc&) {
                outcome = TRegisterInsertOutcome::OutOfMemory;
            }
        }
    }
    // The entry that ran out of memory is not tried again; the eviction only makes room for later
    // ones.
    if (outcome == TRegisterInsertOutcome::OutOfMemory) {
        LogToOwner("Exception caught in method TChessboardRegister::Insert", 0);
        if (GetCapacity() != 0)
            EmptySomeDataWhenRegisterFull(false);
    }
}

void TAggregatedTemporaryChessboardRegister::SetHashTableSize(uint32_t slots, bool keep)
{
    m_nSubregisterSlots.store(static_cast<int32_t>(slots), std::memory_order_relaxed);
    TRegisterWriteGuard guard(m_csRegister);
    ResizeTable(slots, keep);
    for (auto& [key, subregister] : m_mapSubregisters) {
        // Items freed by a new slot count leave the total too, so it keeps matching the tables.
        const uint64_t freed = subregister->ResizeTable(slots, keep);
        m_nSubregisterTotal.fetch_sub(static_cast<int32_t>(freed), std::memory_order_relaxed);
    }
}

void TAggregatedTemporaryChessboardRegister::Clear(int8_t mode, bool quiet)
{
    TRegisterWriteGuard guard(m_csRegister);
    // The two tests overlap at 0: mode 1 enters only this one, mode -1 only the next, and mode 0
    // both.
    if (mode >= 0)
        ClearOwn(mode != 0, quiet);
    if (mode <= 0) {
        for (auto& [key, subregister] : m_mapSubregisters)
            subregister->Clear(false, &m_nSubregisterTotal, quiet);
        // The protect counts are kept apart from the sub-registers and survive this.
        m_mapSubregisters.clear();
        m_nSubregisterTotal.store(0, std::memory_order_relaxed);
    }
}

void TAggregatedTemporaryChessboardRegister::ProtectSubproblem(uint32_t heuristicSet, int32_t parametersKey)
{
    TRegisterWriteGuard guard(m_csRegister);
    // A missing key starts at 0, so the first call gives 1 and calls add up. For parameters key 2
    // and heuristic set 5 the key is 2 * 4294967296 + 5 = 8589934597.
    ++m_mapProtect[SubproblemKey(heuristicSet, parametersKey)];
}

int32_t TAggregatedTemporaryChessboardRegister::ProtectCount(uint32_t heuristicSet, int32_t parametersKey) const
{
    TRegisterReadGuard guard(m_csRegister);
    const auto it = m_mapProtect.find(SubproblemKey(heuristicSet, parametersKey));
    // The search does not add the key, so asking about an unprotected subproblem leaves the map
    // unchanged.
    return it == m_mapProtect.end() ? 0 : it->second;
}

void TAggregatedTemporaryChessboardRegister::AdoptSubregisters()
{
    for (auto& [key, subregister] : m_mapSubregisters)
        subregister->SetOwnerRegister(this);
}

void TAggregatedTemporaryChessboardRegister::ExchangeTemporaryData(TAggregatedTemporaryChessboardRegister& other)
{
    // The caller holds the register and table locks of both sides. The counters must move together
    // with the tables they count, or capacity checks would work on the other register's numbers.
    m_mapProtect.swap(other.m_mapProtect);
    m_mapSubregisters.swap(other.m_mapSubregisters);
    m_mapTable.Swap(other.m_mapTable);
    NoteSlotCount();
    other.NoteSlotCount();
    SwapAtomics(m_nSubregisterTotal, other.m_nSubregisterTotal);
    SwapAtomics(m_nTableCount, other.m_nTableCount);
    // The sub-registers log and evict through the register that now holds them.
    AdoptSubregisters();
    other.AdoptSubregisters();
}

void TAggregatedTemporaryChessboardRegister::SwapTemporaryData(TAggregatedTemporaryChessboardRegister& other)
{
    SwapWith(other, false);
}

void TAggregatedTemporaryChessboardRegister::Swap(TAggregatedTemporaryChessboardRegister& other)
{
    SwapWith(other, true);
}

void TAggregatedTemporaryChessboardRegister::SwapWith(TAggregatedTemporaryChessboardRegister& other, bool whole)
{
    // Swapping with itself would ask for the same locks twice.
    if (this == &other)
        return;
    // Register locks, then table locks, each pair in address order.
    TAggregatedTemporaryChessboardRegister& low = this < &other ? *this : other;
    TAggregatedTemporaryChessboardRegister& high = this < &other ? other : *this;
    TRegisterWriteGuard lowRegister(low.m_csRegister);
    TRegisterWriteGuard highRegister(high.m_csRegister);
    const TWholeTableGuard<true> lowTable(low);
    const TWholeTableGuard<true> highTable(high);
    if (whole)
        TChessboardRegister<bool>::Swap(other);
    ExchangeTemporaryData(other);
    // The eviction time, the slot count for later sub-registers and the owner move only in a whole
    // swap; SwapTemporaryData leaves them with their register.
    if (whole) {
        SwapAtomics(m_llLastEvictionTick, other.m_llLastEvictionTick);
        SwapAtomics(m_nSubregisterSlots, other.m_nSubregisterSlots);
        std::swap(m_pOwner, other.m_pOwner);
    }
}
