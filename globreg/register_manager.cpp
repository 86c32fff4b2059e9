// The register manager: look-ups with use counts, the pending loads, eviction under the quota.

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "board/chessboard.h"
#include "globreg/global_register.h"
#include "globreg/position_type.h"
#include "globreg/position_type_key.h"
#include "globreg/register_loader.h"
#include "heuristics/heuristic_flags.h"
#include "platform/clock.h"
#include "platform/debug_out.h"
#include "platform/memory.h"
#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "threads/thread_analysis_data.h"

namespace {

// Most men, kings included, of a type loaded without fixed squares; of a node look-up under
// either limit flag.
constexpr int kMostMen = 7;
// Size and release tick given to the row of a type whose load failed. The tick sorts such rows to
// the end, and eviction passes over them by their null pointer.
constexpr int kMostMenLimited = 5;
constexpr uint64_t kFailedSize = UINT64_MAX;
constexpr uint64_t kFailedTick = UINT64_MAX;
// Eviction goes over the same rows several times, since a register in use during one pass may have
// been given back by the next: a count drops under the use lock alone, which stays free between
// the checks.
constexpr int kEvictionPasses = 3;
constexpr uint32_t kBandHeuristics =
    SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETFIGUREUNBLOCK | SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;

// The thread runs a quicker-mate probe with additional moves.
bool InProbe(const TChessboard& board)
{
    const TThreadAnalysisData* data = board.analysisData;
    return data && data->m_ucQuickerMateNesting != 0 && data->m_ashQuickerMateBounds[1] != 0;
}

}  // namespace

// Lookup passes the half-moves left as h and the men beside the kings as m, and asks only for a
// type that is not in the map yet. More half-moves earn a load outright; nearer the thresholds it
// takes at most two men as well.
bool NodeLookupMayLoad(unsigned h, unsigned m, bool bandHeuristics, bool whiteQueen, bool lowerThresholds)
{
    if (!bandHeuristics && whiteQueen) {
        // With the higher thresholds, 19 half-moves load at once, 14 do not, and 15 to 18 do only
        // with at most two men: 16 with three men is refused.
        const unsigned above = lowerThresholds ? 12 : 18;
        const unsigned below = lowerThresholds ? 9 : 15;
        if (h > above)
            return true;
        if (h < below)
            return false;
        return m <= 2;
    }
    // Reached without a white queen or under a band heuristic. The higher thresholds load from 21,
    // at 19 and 20 with at most two men, and at 17 and 18 only if there is a white queen too; the
    // lower ones sit six half-moves below.
    const unsigned all = lowerThresholds ? 15 : 21;
    const unsigned few = lowerThresholds ? 13 : 19;
    const unsigned queen = lowerThresholds ? 11 : 17;
    if (h >= all)
        return true;
    if (h >= few)
        return m <= 2;
    if (h >= queen)
        return whiteQueen && m <= 2;
    return false;
}

uint64_t DefaultGlobalRegisterQuota(uint8_t ratio)
{
    // ratio per cent without overflow for any memory size
    const uint64_t total = platform::TotalPhysicalMemory();
    // Whole hundreds and the remainder are scaled apart: 250 bytes at 70 per cent give 2 * 70 + 50
    // * 70 / 100 = 175.
    return total / 100 * ratio + total % 100 * ratio / 100;
}

uint64_t DefaultGlobalRegisterQuota() { return DefaultGlobalRegisterQuota(MaxMemRatioForPrecalculatedData); }

// The problem's flag beats its number, and a negative number falls back to the default. Zero
// megabytes is a real quota of 0, with which ReserveGlobalRegisterMemory refuses every request.
uint64_t GlobalRegisterQuotaForProblem(uint16_t problemFlags, int32_t megabytes, uint64_t defaultQuota)
{
    if (problemFlags & PF_NOGLOBREG)
        return 0;
    // Widened before the multiplication, since 4096 * 1048576 no longer fits 32 bits.
    if (megabytes >= 0)
        return static_cast<uint64_t>(megabytes) * 1048576;
    return defaultQuota;
}

uint64_t GlobalRegisterQuotaForProblem(uint16_t problemFlags, int32_t megabytes)
{
    return GlobalRegisterQuotaForProblem(problemFlags, megabytes, DefaultGlobalRegisterQuota());
}

namespace {

// Moves on with every change of any manager's register map, and with every new manager: a
// thread's kept answer below holds while the count stands.
std::atomic<uint64_t> g_ullMapChanges{1};

// A thread's last few answers of one question about a manager's map, good while the count of
// changes stands.
class TKeptMapAnswers {
public:
    // An answer counts only for the same manager, key and count of changes, so one change anywhere
    // voids the kept answers of all threads without touching them. The returned pointer leads into
    // the ring, where a later Keep may overwrite it.
    const bool* Find(const TGlobalRegisterManager* manager, uint64_t key) const
    {
        const uint64_t changes = g_ullMapChanges.load(std::memory_order_acquire);
        for (const TEntry& entry : m_aEntries)
            if (entry.manager == manager && entry.key == key && entry.changes == changes)
                return &entry.answer;
        return nullptr;
    }
    // `changes` as read under the register lock, before the map was asked.
    void Keep(const TGlobalRegisterManager* manager, uint64_t changes, uint64_t key, bool answer)
    {
        // The slots are filled in turn: the fifth answer overwrites the first.
        m_aEntries[m_uNext++ % kEntries] = {manager, changes, key, answer};
    }

private:
    static constexpr unsigned kEntries = 4;
    struct TEntry {
        const TGlobalRegisterManager* manager = nullptr;
        // The global count starts at 1, so an unused slot with 0 matches nothing.
        uint64_t changes = 0;
        uint64_t key = 0;
        bool answer = false;
    };
    TEntry m_aEntries[kEntries];
    unsigned m_uNext = 0;
};

// IsLoadedPlainInMemory's answers, and the keys Lookup found with a null register (a load that
// failed): both are asked at nearly every move.
thread_local TKeptMapAnswers t_loadedPlain;
// Only the presence of a key counts here; the answer stored with it is always true.
thread_local TKeptMapAnswers t_nullEntries;

}  // namespace

// Counted as a change because a new manager may sit at the address of a destroyed one, whose
// answers threads may still keep.
TGlobalRegisterManager::TGlobalRegisterManager() { NoteMapChanged(); }

void TGlobalRegisterManager::NoteMapChanged() { g_ullMapChanges.fetch_add(1, std::memory_order_acq_rel); }

// The map owns its registers; deleting the null entry of a failed type does nothing.
TGlobalRegisterManager::~TGlobalRegisterManager()
{
    for (auto& [key, reg] : m_mapRegisters)
        delete reg;
}

// A loader set here replaces LoadGlobalSubregister in Lookup. It is written and read without a
// lock, so set it before other threads look registers up.
void TGlobalRegisterManager::SetLoader(GlobalRegisterLoader loader) { m_fnLoader = std::move(loader); }

// A board without analysis data or without a problem leaves the flags taken from there at their
// defaults.
TNodeLookupFlags NodeLookupFlagsOf(const TChessboard& board)
{
    TNodeLookupFlags flags;
    if (const TThreadAnalysisData* data = board.analysisData) {
        flags.sweepKeepOnRecapture = data->m_bSweepKeepOnRecapture != 0;
        flags.secondLookupLimit = data->m_bSecondLookupLimitFlag != 0;
    }
    if (const TChessProblem* problem = board.problem)
        flags.lowerThresholds = (problem->m_bySearchModeFlags & 2) != 0;
    return flags;
}

// Returns the register of the board's type with one use added, which the caller must give back
// through StampAccess, or null. It searches the map, refuses what may not be loaded, marks the key
// pending under the load lock, loads with no manager lock held, and puts the result in the map. A
// failed load leaves a null entry, so the type is not tried again until that entry is removed.
TGlobalRegister* TGlobalRegisterManager::Lookup(const TChessboard& board, RegisterLookup kind,
    const TNodeLookupFlags& flags)
{
    // The key: custom types only for the look-ups by PositionTypeKey.
    const bool byType = kind == RegisterLookup::Register || kind == RegisterLookup::Node;
    TCustomTypeLists lists;
    const uint64_t key = byType ? PositionTypeKey(board, lists) : PieceCountKey(board);
    if (key == 0)
        return nullptr;
    const bool fixed = byType && lists.fixedCount != 0;
    const int men = MenBesideKings(board);

    // A hit: one map search under the register lock, one under the use lock.
    enum class Found { Absent, Null, Register };
    TGlobalRegister* hit = nullptr;
    // Null ends the look-up without a load; only Absent goes on to one. The use is added while the
    // register lock is still held, so that eviction cannot delete the register between the search
    // and the use.
    auto find = [&]() {
        if (t_nullEntries.Find(this, key))
            return Found::Null;
        std::lock_guard<std::recursive_mutex> guard(m_csRegister);
        const uint64_t changes = g_ullMapChanges.load(std::memory_order_acquire);
        const auto it = m_mapRegisters.find(key);
        if (it == m_mapRegisters.end())
            return Found::Absent;
        if (!it->second) {
            t_nullEntries.Keep(this, changes, key, true);
            return Found::Null;
        }
        // A register without a use entry has been claimed by RemoveWhenUnused and is about to
        // leave the map.
        if (!AddUse(it->second))
            return Found::Null;
        hit = it->second;
        return Found::Register;
    };
    if (const Found found = find(); found != Found::Absent)
        return hit;

    // The refusals before a load.
    if (kind == RegisterLookup::Node) {
        if (!NodeLookupMayLoad(board.halfMovesLeft, static_cast<unsigned>(men),
                (board.heuristics & kBandHeuristics) != 0, board.whiteQueenCount != 0, flags.lowerThresholds))
            return nullptr;
    }
    const bool limited = kind == RegisterLookup::Node && (flags.sweepKeepOnRecapture || flags.secondLookupLimit);
    // The count leaves out the kings, hence the 2: without fixed squares, five men beside them are
    // the most. Under either limit flag three are the most, and exactly three also need
    // UseDataPackedForRandomAccess to be at least 2.
    if (!fixed && men + 2 > kMostMen)
        return nullptr;
    if (limited && (men + 2 > kMostMenLimited || (men + 2 == kMostMenLimited && UseDataPackedForRandomAccess < 2)))
        return nullptr;
    const bool probe = kind != RegisterLookup::Test && InProbe(board);

    // Wait while another thread loads the type.
    std::unique_lock<std::mutex> load(m_csLoad, std::defer_lock);
    // Ends with an answer from the map, or leaves with the load lock held and the key marked by
    // this thread. A waiting thread sleeps without the load lock and searches again, so it finds
    // the other thread's result once that is in the map.
    for (;;) {
        if (const Found found = find(); found != Found::Absent)
            return hit;
        load.lock();
        bool marked = false;
        {
            std::lock_guard<std::mutex> pending(m_csPending);
            // The key becomes pending; the load lock stays held until the register has its use.
            marked = m_mapPending.emplace(key, 0).second;
        }
        if (marked) {
            // A load that ended after the search above has put its register in the map: take that one.
            if (find() == Found::Absent)
                break;
            {
                std::lock_guard<std::mutex> pending(m_csPending);
                // The mark must go, or UnloadAll would wait for a load that nobody runs.
                m_mapPending.erase(key);
            }
            load.unlock();
            return hit;
        }
        load.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The map entry comes before the mark is erased. The other way round, another thread could
    // find neither, mark the key itself and load the type a second time.
    auto finish = [&](TGlobalRegister* reg) {
        {
            std::lock_guard<std::recursive_mutex> guard(m_csRegister);
            m_mapRegisters[key] = reg;
            NoteMapChanged();
        }
        std::lock_guard<std::mutex> pending(m_csPending);
        m_mapPending.erase(key);
    };
    std::unique_ptr<TGlobalRegister> owned;
    try {
        // Make the register, fixed-square or plain.
        if (fixed) {
            const std::set<uint8_t> squares(lists.fixed, lists.fixed + lists.fixedCount);
            owned = std::make_unique<TGlobalRegister>(key, board, squares);
        } else {
            owned = std::make_unique<TGlobalRegister>(key);
        }
        {
            // The caller's use is counted before the register enters the map, so eviction cannot
            // take it the moment it appears there.
            std::lock_guard<std::mutex> guard(m_csUse);
            m_mapUses.try_emplace(owned.get(), RegisterUseInfo{1, 0});
        }
        // From here other types can load at the same time; this key stays guarded by its pending
        // mark.
        load.unlock();
        // Questions may come now: no manager lock is held.
        const bool loaded = m_fnLoader ? m_fnLoader(*this, *owned, IsBusy(), probe)
                                       : LoadGlobalSubregister(*this, *owned, IsBusy(), probe);
        // Keep a loaded register.
        if (loaded) {
            owned->SetLoaded(true);
            TGlobalRegister* reg = owned.release();
            finish(reg);
            return reg;
        }
        {
            // RemoveWhenUnused waits for a count of 0, and the one use counted so far is this
            // thread's own, so it has to go first or the wait would not end.
            std::lock_guard<std::mutex> guard(m_csUse);
            m_mapUses[owned.get()].m_nUseCount = 0;
        }
        RemoveWhenUnused(owned.release(), false);
        finish(nullptr);
        return nullptr;
    } catch (...) {
        // The register and its use entry go too, so that nothing stays outside the quota.
        if (load.owns_lock())
            load.unlock();
        if (owned) {
            {
                std::lock_guard<std::mutex> guard(m_csUse);
                m_mapUses.erase(owned.get());
            }
            owned.reset();
        }
        platform::DebugOut("Loading precalculated data failed with an exception.");
        // Leaves a null entry and no mark, so threads waiting for this key stop and get null.
        finish(nullptr);
        return nullptr;
    }
}

// Adds no use, so nothing is to be given back, and the pointer stays good only until the register
// is removed. Null stands for an absent type as well as a failed one. Custom types are not
// searched, since the key is the piece-count one.
TGlobalRegister* TGlobalRegisterManager::FindLoaded(const TChessboard& board)
{
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    const auto it = m_mapRegisters.find(PieceCountKey(board));
    return it == m_mapRegisters.end() ? nullptr : it->second;
}

bool TGlobalRegisterManager::IsLoadedPlainInMemory(const TChessboard& board)
{
    // Asked at every move of a search: the thread's last answer stands while no map changed, so
    // that the threads do not all queue for the register lock.
    const uint64_t key = PieceCountKey(board);
    if (const bool* kept = t_loadedPlain.Find(this, key))
        return *kept;
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    // Under the lock, map and count agree. A change made after the lock is released raises the
    // count and so voids this answer.
    const uint64_t changes = g_ullMapChanges.load(std::memory_order_acquire);
    const auto it = m_mapRegisters.find(key);
    bool loadedPlain = false;
    if (it != m_mapRegisters.end() && it->second) {
        const TGlobalRegister& reg = *it->second;
        loadedPlain = reg.IsLoaded() && !reg.IsOnDisk() && !reg.IsRandomAccessPacked();
    }
    t_loadedPlain.Keep(this, changes, key, loadedPlain);
    return loadedPlain;
}

// Fails when the register has no use entry: RemoveWhenUnused and DropDamaged erase that entry to
// claim a register for deletion.
bool TGlobalRegisterManager::AddUse(TGlobalRegister* reg)
{
    std::lock_guard<std::mutex> guard(m_csUse);
    const auto it = m_mapUses.find(reg);
    if (it == m_mapUses.end())
        return false;
    ++it->second.m_nUseCount;
    return true;
}

// Gives back one use and stamps the time by which eviction sorts. The second parameter is ignored.
void TGlobalRegisterManager::StampAccess(TGlobalRegister* reg, bool)
{
    if (!reg)
        return;
    bool drop = false;
    {
        std::lock_guard<std::mutex> guard(m_csUse);
        const auto it = m_mapUses.find(reg);
        if (it == m_mapUses.end())
            return;
        // Every look-up hands out one use and every caller gives it back once.
        assert(it->second.m_nUseCount > 0);
        if (it->second.m_nUseCount > 0)
            --it->second.m_nUseCount;
        it->second.m_ullLastRelease = platform::TickCount();
        // Asked while the use lock is held, since another thread may delete the register once its
        // count is 0 and the lock is free. The drop itself comes after the lock: DropDamaged takes
        // the register lock first and the use lock second, the same order as in the look-ups.
        drop = it->second.m_nUseCount == 0 && reg->IsDamaged();
    }
    if (drop)
        DropDamaged(reg);
}

void TGlobalRegisterManager::StampAccessOnRelease(TGlobalRegister*& held)
{
    // The caller's pointer is cleared before the release, so it cannot be used or given back a
    // second time.
    TGlobalRegister* reg = held;
    held = nullptr;
    StampAccess(reg, false);
}

// A register whose packed data proved damaged leaves like a failed type once its last use ends.
void TGlobalRegisterManager::DropDamaged(TGlobalRegister* reg)
{
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    {
        std::lock_guard<std::mutex> uses(m_csUse);
        const auto it = m_mapUses.find(reg);
        // Another thread took a use meanwhile, or dropped it already.
        if (it == m_mapUses.end() || it->second.m_nUseCount != 0)
            return;
        m_mapUses.erase(it);
    }
    // The key stays in the map with a null register, so look-ups answer null at once instead of
    // loading the damaged data again.
    for (auto& [key, mapped] : m_mapRegisters)
        if (mapped == reg)
            mapped = nullptr;
    NoteMapChanged();
    delete reg;
}

// Removes the register of the board's type, custom types included, and waits until its uses are
// given back; a caller still holding one would wait for itself. The entry goes altogether, so a
// later look-up may load the type again, even one that had failed.
void TGlobalRegisterManager::ReleaseGlobalSubregister(const TChessboard& board)
{
    TCustomTypeLists lists;
    const uint64_t key = PositionTypeKey(board, lists);
    TGlobalRegister* reg = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(m_csRegister);
        const auto it = m_mapRegisters.find(key);
        if (it == m_mapRegisters.end())
            return;
        reg = it->second;
        // Out of the map first: the wait below holds no register lock, and no look-up finds it.
        m_mapRegisters.erase(it);
        NoteMapChanged();
    }
    if (reg)
        RemoveWhenUnused(reg, false);
}

// Waits for the last use and erases the use entry in the same locked step as the check. From then
// on AddUse fails, so no look-up can still take the register from the map before it is deleted.
// The eviction, which holds the register lock, makes sure of a count of 0 first, so there the wait
// ends at once.
void TGlobalRegisterManager::RemoveWhenUnused(TGlobalRegister* reg, bool)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_csUse);
            const auto it = m_mapUses.find(reg);
            if (it == m_mapUses.end() || it->second.m_nUseCount < 1) {
                if (it != m_mapUses.end())
                    m_mapUses.erase(it);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(0));
    }
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    for (auto it = m_mapRegisters.begin(); it != m_mapRegisters.end();)
        it = it->second == reg ? m_mapRegisters.erase(it) : std::next(it);
    NoteMapChanged();
    delete reg;
}

// The caller holds the use lock. The uses are searched rather than the map, so that a register
// already out of the map but still awaited by RemoveWhenUnused counts too.
bool TGlobalRegisterManager::AnyUseLocked() const
{
    return std::any_of(m_mapUses.begin(), m_mapUses.end(),
        [](const auto& entry) { return entry.second.m_nUseCount > 0; });
}

// Without keepUsed it is all or nothing: a single use refuses the whole call. With it, registers
// in use and the null entries of failed types remain. It must not be called from inside a load,
// whose own key stays pending until that load ends.
bool TGlobalRegisterManager::UnloadAll(bool keepUsed)
{
    std::unique_lock<std::mutex> load(m_csLoad, std::defer_lock);
    for (;;) {
        auto pending = [this]() {
            std::lock_guard<std::mutex> guard(m_csPending);
            return !m_mapPending.empty();
        };
        while (pending())
            std::this_thread::yield();
        // Keys are marked only under the load lock, so once the pending list is found empty with
        // the lock held, no new load can begin until this function returns.
        load.lock();
        if (!pending())
            break;
        load.unlock();
    }
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    std::lock_guard<std::mutex> uses(m_csUse);
    if (!keepUsed) {
        if (AnyUseLocked()) {
            platform::DebugOut("UnloadAll refused: a global register is still in use.");
            return false;
        }
        for (auto& [key, reg] : m_mapRegisters)
            delete reg;
        // The null entries go too, so types that had failed may be loaded again.
        m_mapRegisters.clear();
        m_mapUses.clear();
        NoteMapChanged();
        return true;
    }
    for (auto it = m_mapRegisters.begin(); it != m_mapRegisters.end();) {
        TGlobalRegister* reg = it->second;
        const auto use = reg ? m_mapUses.find(reg) : m_mapUses.end();
        if (!reg || (use != m_mapUses.end() && use->second.m_nUseCount > 0)) {
            ++it;
            continue;
        }
        if (use != m_mapUses.end())
            m_mapUses.erase(use);
        delete reg;
        it = m_mapRegisters.erase(it);
    }
    NoteMapChanged();
    return true;
}

// Marks are counted per name and in total, and both move together, so removing a name that has no
// mark changes neither. Two marks and one removal leave the name busy.
void TGlobalRegisterManager::MarkTypeBusy(const std::string& typeName, bool add)
{
    std::lock_guard<std::mutex> guard(m_csBusyNames);
    if (add) {
        m_ucBusyCount.fetch_add(1, std::memory_order_relaxed);
        ++m_mapBusyNames[typeName];
        return;
    }
    const auto it = m_mapBusyNames.find(typeName);
    if (it == m_mapBusyNames.end())
        return;  // no mark of this name to remove
    m_ucBusyCount.fetch_sub(1, std::memory_order_relaxed);
    if (--it->second <= 0)
        m_mapBusyNames.erase(it);
}

// The caller holds the register and pending locks. The key's own reservation is left out because
// its bytes are weighed against the room separately. Registers of 40 and 30, with 20 pending for
// this key and 10 for another, give 80.
uint64_t TGlobalRegisterManager::MemoryUsedLocked(uint64_t key) const
{
    uint64_t used = 0;
    for (const auto& [k, reg] : m_mapRegisters)
        if (reg)
            used += reg->GetMemorySize();
    for (const auto& [k, bytes] : m_mapPending)
        if (k != key)
            used += bytes;
    return used;
}

uint64_t TGlobalRegisterManager::MeasureMemoryUsed(uint64_t key)
{
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    std::lock_guard<std::mutex> pending(m_csPending);
    return MemoryUsedLocked(key);
}

// Recording the bytes before the locks are released lets parallel loads see each other's
// reservations, so two of them are not granted the same room. A key that is not pending records
// nothing.
uint64_t TGlobalRegisterManager::RecordReservationAndMeasure(uint64_t bytes, uint64_t key)
{
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    std::lock_guard<std::mutex> pending(m_csPending);
    if (const auto it = m_mapPending.find(key); it != m_mapPending.end())
        it->second = bytes;
    return MemoryUsedLocked(key);
}

bool TGlobalRegisterManager::IsPending(uint64_t key)
{
    std::lock_guard<std::mutex> guard(m_csPending);
    return m_mapPending.count(key) != 0;
}

// Decides only whether the bytes may be taken; allocating them is left to the caller. It tries the
// booked usage first, then a milder estimate, and at last evicts registers without uses.
bool TGlobalRegisterManager::ReserveGlobalRegisterMemory(uint64_t bytes, uint64_t key)
{
    const uint64_t quota = GetMemoryQuota();
    auto refuse = [this]() {
        // A note only: no question may wait while the register lock is held.
        if (IsBusy())
            platform::NotifyProgram("Warning", "Cannot load subregister: memory quota for data generation exceeded",
                platform::PromptIcon::Information);
        return false;
    };
    // Refuse a size at or above the quota.
    if (bytes >= quota)
        return refuse();
    // The register lock is held to the end: no use can be added while registers are evicted.
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    const uint64_t used = RecordReservationAndMeasure(bytes, key);
    // Rooms are signed: a usage above the quota leaves none.
    int64_t room = MemoryRoom(quota, used);
    if (RoomHolds(room, bytes))
        return true;
    const uint64_t workingSet = platform::ProcessWorkingSetBytes();
    if (used > workingSet) {
        // When the process holds less in memory than is booked, the mean of both counts as the
        // usage. Each is halved before adding so that the sum cannot wrap, and the last term
        // restores the half lost twice when both are odd: 5 and 9 give 2 + 4 + 1 = 7.
        room = MemoryRoom(quota, workingSet / 2 + used / 2 + (workingSet & used & 1));
        if (RoomHolds(room, bytes))
            return true;
    }
    // The memory to find; at least one byte.
    uint64_t need = room < 0 ? bytes + static_cast<uint64_t>(-(room + 1)) + 1 : bytes - static_cast<uint64_t>(room);
    // Eviction, the longest released first.
    std::vector<RegisterLoadedInfo> rows;
    ListLoadedRegistersByUse(rows);
    std::vector<bool> evicted(rows.size(), false);
    for (int pass = 0; pass < kEvictionPasses; ++pass) {
        for (size_t i = 0; i < rows.size(); ++i) {
            TGlobalRegister* reg = rows[i].m_pRegister;
            // The evicted flag is tested first, because the pointer in such a row is already
            // deleted.
            if (evicted[i] || !reg || IsPending(reg->Key()))
                continue;
            {
                std::lock_guard<std::mutex> uses(m_csUse);
                const auto it = m_mapUses.find(reg);
                if (it == m_mapUses.end() || it->second.m_nUseCount != 0)
                    continue;
            }
            RemoveWhenUnused(reg, false);
            evicted[i] = true;
            // With a quota of 100, a usage of 120 and 30 bytes wanted, the need is 50. Evicting a
            // register of 35 leaves 15 to find, and one of 20 then meets it.
            if (rows[i].m_ullMemorySize >= need)
                return true;
            need -= rows[i].m_ullMemorySize;
        }
    }
    // Refuse when eviction freed too little.
    return refuse();
}

// Gives one row per map entry, the longest released first. The pointers carry no use, so they may
// be followed only while the caller holds the register lock, as both callers here do.
void TGlobalRegisterManager::ListLoadedRegistersByUse(std::vector<RegisterLoadedInfo>& out)
{
    out.clear();
    {
        std::lock_guard<std::recursive_mutex> guard(m_csRegister);
        std::lock_guard<std::mutex> uses(m_csUse);
        for (const auto& [key, reg] : m_mapRegisters) {
            RegisterLoadedInfo row;
            row.m_pRegister = reg;
            if (!reg) {
                row.m_ullMemorySize = kFailedSize;
                row.m_ullLastRelease = kFailedTick;
            } else {
                row.m_ullMemorySize = reg->GetMemorySize();
                if (const auto it = m_mapUses.find(reg); it != m_mapUses.end()) {
                    row.m_nUseCount = it->second.m_nUseCount;
                    row.m_ullLastRelease = it->second.m_ullLastRelease;
                }
            }
            out.push_back(row);
        }
    }
    std::sort(out.begin(), out.end(), [](const RegisterLoadedInfo& a, const RegisterLoadedInfo& b) {
        if (a.m_ullLastRelease != b.m_ullLastRelease)
            return a.m_ullLastRelease < b.m_ullLastRelease;
        // Equal ticks fall back to the address; std::less orders even unrelated pointers
        // consistently.
        return std::less<const TGlobalRegister*>()(a.m_pRegister, b.m_pRegister);
    });
}

// The recursive register lock is held across the inner listing, which takes it again, so that the
// names are read from registers that still exist. Failed types go in first, and a loaded register
// of the same name replaces them.
void TGlobalRegisterManager::ListLoadedRegistersByName(std::map<std::string, RegisterLoadedInfo>& out)
{
    out.clear();
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    std::vector<RegisterLoadedInfo> rows;
    ListLoadedRegistersByUse(rows);
    for (const auto& [key, reg] : m_mapRegisters)
        if (!reg)
            out[PositionTypeNameFromKey(key)] = RegisterLoadedInfo{kFailedSize, 0, kFailedTick, nullptr};
    for (const RegisterLoadedInfo& row : rows)
        if (row.m_pRegister)
            out[row.m_pRegister->TypeName()] = row;
}

size_t TGlobalRegisterManager::CountPendingLoads()
{
    std::lock_guard<std::mutex> guard(m_csPending);
    return m_mapPending.size();
}

// Counts the registers in the map only; unlike MeasureMemoryUsed, it leaves out what pending loads
// have reserved.
uint64_t TGlobalRegisterManager::GlobalRegisterMemoryInUse()
{
    std::lock_guard<std::recursive_mutex> guard(m_csRegister);
    uint64_t used = 0;
    for (const auto& [key, reg] : m_mapRegisters)
        if (reg)
            used += reg->GetMemorySize();
    return used;
}

// A result of -1 tells a register without a use entry from one with 0 uses. The pointer serves as
// a key only and is not followed.
int32_t TGlobalRegisterManager::UseCountOf(const TGlobalRegister* reg)
{
    std::lock_guard<std::mutex> guard(m_csUse);
    const auto it = m_mapUses.find(const_cast<TGlobalRegister*>(reg));
    return it == m_mapUses.end() ? -1 : it->second.m_nUseCount;
}

TGlobalRegisterManager& GlobalRegisterManager()
{
    // Built at the first call; the language lets one thread do it while others wait.
    static TGlobalRegisterManager manager;
    return manager;
}
