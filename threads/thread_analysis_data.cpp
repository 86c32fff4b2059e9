/*
 * Builds, clones, copies and tears down the record a search thread works with: its settings, its
 * node stack and its spare nodes. Clone joins the pieces: it gets a record and a full stack, from
 * the block caches when they hold one, copies the source's stack over, points the copied nodes at
 * the new record and fills in the rest through CopySettings. CopySettings also serves snapshots,
 * so it decides which log file, counters and root-move tables stay with the destination. Both
 * caches are shared between threads, each under its own mutex.
 */
#include "threads/thread_analysis_data.h"

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {

std::atomic<TNodeAllocationGate> g_allocationGate{nullptr};

// Freed blocks of one size, kept for reuse up to a bound; never destroyed, so that a record
// freed while the program exits still finds it.
class TBlockCache {
public:
    explicit TBlockCache(size_t keep) : m_uKeep(keep) {}

    void* Take()
    {
        std::lock_guard<std::mutex> lock(m_csFree);
        if (m_vFree.empty())
            return nullptr;
        // The block freed last goes out first, still holding its old contents.
        void* block = m_vFree.back();
        m_vFree.pop_back();
        return block;
    }
    // False when the cache is full: the caller frees the block.
    bool Keep(void* block)
    {
        std::lock_guard<std::mutex> lock(m_csFree);
        // With a bound of 192, the 193rd block is refused and goes back to the heap.
        if (m_vFree.size() >= m_uKeep)
            return false;
        m_vFree.push_back(block);
        return true;
    }

private:
    std::mutex m_csFree;
    std::vector<void*> m_vFree;
    const size_t m_uKeep;
};

// Enough for the clones of a few deep levels of several threads at once.
constexpr size_t kKeptBlocks = 192;

TBlockCache& NodeStacks()
{
    static TBlockCache* const cache = new TBlockCache(kKeptBlocks);
    return *cache;
}

// Kept apart from the node stacks because a cache doesn't record block sizes: each one must hold
// blocks of a single size.
TBlockCache& DataRecords()
{
    static TBlockCache* const cache = new TBlockCache(kKeptBlocks);
    return *cache;
}

static_assert(std::is_trivially_copyable_v<TChessboard> && std::is_trivially_destructible_v<TChessboard>,
    "node stacks are copied and kept as raw memory");

// A node stack, from the cache when it has one, without its entries set.
TChessboard* AllocateNodes(size_t count)
{
    // The gate is asked before the cache, so a refusal takes effect even when a kept stack is
    // ready.
    const TNodeAllocationGate gate = g_allocationGate.load(std::memory_order_acquire);
    if (gate && !gate(count))
        return nullptr;
    // Only full stacks are cached; the 13 spare nodes come from the heap.
    if (count == static_cast<size_t>(kNodeStackSize))
        if (void* kept = NodeStacks().Take())
            return static_cast<TChessboard*>(kept);
    return new (std::nothrow) TChessboard[count];
}

// `count` must be the number the block was allocated with, since it alone decides whether the
// block enters the stack cache. A short block passed with kNodeStackSize would later be handed out
// as a full stack.
void FreeNodes(TChessboard* nodes, size_t count)
{
    if (nodes && !(count == static_cast<size_t>(kNodeStackSize) && NodeStacks().Keep(nodes)))
        delete[] nodes;
}

// Each entry is read and written whole, but the table is not copied at one instant: while its
// owner keeps writing, entries may come from different moments.
template <typename T>
void CopyAtomicTable(std::atomic<T>* destination, const std::atomic<T>* source, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i].store(source[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace

TNodeAllocationGate SetNodeAllocationGate(TNodeAllocationGate gate)
{
    return g_allocationGate.exchange(gate, std::memory_order_acq_rel);
}

TThreadAnalysisBlock::TThreadAnalysisBlock()
{
    // These two arrays have no initialiser in the class; both fill values fit in one byte, so
    // memset can set them.
    std::memset(m_aucSeaSnakeMarks, kSeaSnakeUnmarked, sizeof m_aucSeaSnakeMarks);
    std::memset(m_aucKingTargets, kNoSquare, sizeof m_aucKingTargets);
}

TThreadAnalysisSettings::TThreadAnalysisSettings() { TThreadAnalysisData::ResetPerPlyTables(*this); }

// Delegating first means the object counts as constructed, so its destructor runs if a copy below
// throws.
TThreadAnalysisSettings::TThreadAnalysisSettings(const TThreadAnalysisSettings& source) : TThreadAnalysisSettings()
{
    TThreadAnalysisData::CopySettings(*this, source);
    std::atomic<std::vector<uint8_t>*>* const own[3] = {&m_pRootMoveStates, &m_pRootMoveThreads, &m_pRootMovePasses};
    const std::atomic<std::vector<uint8_t>*>* const theirs[3] = {&source.m_pRootMoveStates, &source.m_pRootMoveThreads,
        &source.m_pRootMovePasses};
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t>* list = theirs[i]->load(std::memory_order_relaxed);
        if (list) {
            // The vector itself is duplicated, so later changes to the live table don't reach the
            // snapshot; a null table stays null.
            m_upRootMoveLists[i] = std::make_unique<std::vector<uint8_t>>(*list);
            own[i]->store(m_upRootMoveLists[i].get(), std::memory_order_relaxed);
        }
    }
    // The move lists live in the frames of running nodes, which a snapshot can outlive.
    for (auto& moves : m_apPlyMoves)
        moves.store(nullptr, std::memory_order_relaxed);
}

TThreadAnalysisSettings::~TThreadAnalysisSettings() { TThreadAnalysisData::DestroyMembers(*this); }

// Passing the file already held keeps it open; passing null closes an owned file and leaves the
// record owning none.
void TThreadAnalysisSettings::AdoptMovesLog(FILE* file)
{
    if (m_bOwnsMovesLog && m_pMovesLog && m_pMovesLog != file)
        std::fclose(m_pMovesLog);
    m_pMovesLog = file;
    m_bOwnsMovesLog = file != nullptr;
}

void TThreadAnalysisSettings::AddRootSolution(const TMove& move)
{
    AddMoveIfAbsent(m_vRootSolutions, m_bUniqueRootSolutions != 0, move);
}

TThreadAnalysisData::TThreadAnalysisData(TChessboard* owner) : TThreadAnalysisData(owner, TZeroedStack::Yes) {}

TThreadAnalysisData::TThreadAnalysisData(TChessboard* owner, TZeroedStack zeroed)
{
    m_pOwnerNode = owner;
    m_pRootNode = owner;
    m_pNodeStack = AllocateNodes(kNodeStackSize);
    if (!m_pNodeStack)
        throw std::runtime_error("Cannot allocate memory");
    m_pSpareNodes = AllocateNodes(kSpareNodes);
    if (!m_pSpareNodes) {
        // The destructor doesn't run for an object whose constructor throws, so the first block is
        // released by hand.
        FreeNodes(m_pNodeStack, kNodeStackSize);
        m_pNodeStack = nullptr;
        throw std::runtime_error("Cannot allocate memory");
    }
    // The spare nodes are not zeroed in either case.
    if (zeroed == TZeroedStack::Yes)
        std::memset(static_cast<void*>(m_pNodeStack), 0, sizeof(TChessboard) * kNodeStackSize);
}

TThreadAnalysisData::~TThreadAnalysisData()
{
    FreeNodes(m_pNodeStack, kNodeStackSize);
    m_pNodeStack = nullptr;
    FreeNodes(m_pSpareNodes, kSpareNodes);
    m_pSpareNodes = nullptr;
}

void* TThreadAnalysisData::operator new(size_t bytes)
{
    // The cached blocks have exactly this size; a request for another size goes to the global
    // heap.
    if (bytes == sizeof(TThreadAnalysisData))
        if (void* kept = DataRecords().Take())
            return kept;
    return ::operator new(bytes);
}

void TThreadAnalysisData::operator delete(void* record) noexcept
{
    if (record && !DataRecords().Keep(record))
        ::operator delete(record);
}

TThreadAnalysisData* TThreadAnalysisData::Clone(TChessboard* node) const
{
    // The whole stack is copied over: no zeroing first.
    std::unique_ptr<TThreadAnalysisData> copy(new TThreadAnalysisData(node, TZeroedStack::No));
    std::memcpy(static_cast<void*>(copy->m_pNodeStack), m_pNodeStack, sizeof(TChessboard) * kNodeStackSize);
    // The copied bytes still point at the source's record, so every entry is redirected to the new
    // one.
    for (int i = 0; i < kNodeStackSize; ++i)
        copy->m_pNodeStack[i].analysisData = copy.get();
    CopySettings(*copy, *this);
    // Set after CopySettings, which has just overwritten both links with the source's.
    copy->m_pOwnerNode = node;
    copy->m_pRootNode = node;
    return copy.release();
}

TThreadAnalysisSettings& TThreadAnalysisData::CopySettings(TThreadAnalysisSettings& destination,
    const TThreadAnalysisSettings& source)
{
    if (&destination == &source)
        return destination;
    destination.m_bUniqueRootSolutions = source.m_bUniqueRootSolutions;
    {
        // The containers are copied first: when that throws, the destination is unchanged.
        std::vector<TMove> solutions = source.m_vRootSolutions;
        std::map<uint16_t, TSchedulerLevel*> levels;
        {
            // The two locks are taken one after the other, never together, so copies running in
            // opposite directions can't block each other. Only the pointers to the levels are
            // copied.
            std::lock_guard<std::recursive_mutex> lock(source.m_csSchedulerLevels);
            levels = source.m_mapSchedulerLevels;
        }
        destination.m_vRootSolutions.swap(solutions);
        std::lock_guard<std::recursive_mutex> lock(destination.m_csSchedulerLevels);
        destination.m_mapSchedulerLevels.swap(levels);
    }

    // A log the destination owns stays its own when the same handle comes back (a snapshot put
    // back); any other handle arrives unowned. An owned file that would be lost is closed.
    FILE* const previousLog = destination.m_pMovesLog;
    const bool ownedPrevious = destination.m_bOwnsMovesLog;
    // The block assignment below overwrites the log handle and this counter, so both are saved
    // first. With 500 counted here and 2000 in the source, the destination still has 500
    // afterwards.
    const uint64_t ownPositions = destination.m_ullCountedPositions;
    static_cast<TThreadAnalysisBlock&>(destination) = static_cast<const TThreadAnalysisBlock&>(source);
    destination.m_ullCountedPositions = ownPositions;
    destination.m_bOwnsMovesLog = ownedPrevious && previousLog == destination.m_pMovesLog;
    if (ownedPrevious && previousLog && previousLog != destination.m_pMovesLog)
        std::fclose(previousLog);

    // The atomics lie outside the block and are copied singly. m_ullHelperPositions is left out,
    // so helper counts stay with the record they were added to.
    destination.m_usPinnedRookProbePly.store(source.m_usPinnedRookProbePly.load(std::memory_order_relaxed),
        std::memory_order_relaxed);
    destination.m_ucStopState.store(source.m_ucStopState.load(std::memory_order_relaxed), std::memory_order_relaxed);
    destination.m_ucCancelCount.store(source.m_ucCancelCount.load(std::memory_order_relaxed),
        std::memory_order_relaxed);
    CopyAtomicTable(destination.m_aucPlyMoveIndex, source.m_aucPlyMoveIndex, kNodeStackSize);
    CopyAtomicTable(destination.m_aucPlyMoveIndexShown, source.m_aucPlyMoveIndexShown, kNodeStackSize);
    CopyAtomicTable(destination.m_aucPlyMoveCount, source.m_aucPlyMoveCount, kNodeStackSize);
    CopyAtomicTable(destination.m_apPlyMoves, source.m_apPlyMoves, kNodeStackSize);
    // A snapshot's root-move tables are its own copies; putting it back must not leave the live
    // record pointing at them, so the live record keeps the root board's tables.
    const bool sourceHasOwnLists =
        source.m_upRootMoveLists[0] || source.m_upRootMoveLists[1] || source.m_upRootMoveLists[2];
    if (!sourceHasOwnLists) {
        CopyAtomicTable(&destination.m_pRootMoveStates, &source.m_pRootMoveStates, 1);
        CopyAtomicTable(&destination.m_pRootMoveThreads, &source.m_pRootMoveThreads, 1);
        CopyAtomicTable(&destination.m_pRootMovePasses, &source.m_pRootMovePasses, 1);
    }
    return destination;
}

// With 300 positions of its own and 200 from helpers, the parent receives 500, and a second call
// adds nothing. The exchange reads and clears in one step, so a helper's addition is either taken
// now or left for the next call. Without a parent the counts are cleared all the same. The parent
// record must still exist here.
void TThreadAnalysisSettings::HandPositionsToParent()
{
    // Handed once: what went to the parent is no longer this record's.
    const uint64_t counted = m_ullCountedPositions + m_ullHelperPositions.exchange(0, std::memory_order_acq_rel);
    m_ullCountedPositions = 0;
    if (m_pParentSettings && counted != 0)
        m_pParentSettings->m_ullHelperPositions.fetch_add(counted, std::memory_order_release);
}

// Clearing the handle and the ownership flag keeps a second call, such as the destructor's, from
// closing the file twice. A non-zero m_usSlotLevelPly leaves the file open.
void TThreadAnalysisData::DestroyMembers(TThreadAnalysisSettings& settings)
{
    if (settings.m_bOwnsMovesLog && settings.m_pMovesLog && settings.m_usSlotLevelPly == 0) {
        std::fclose(settings.m_pMovesLog);
        settings.m_pMovesLog = nullptr;
        settings.m_bOwnsMovesLog = false;
    }
    std::lock_guard<std::recursive_mutex> lock(settings.m_csSchedulerLevels);
    // Drops the pointers only; the levels themselves are not deleted.
    settings.m_mapSchedulerLevels.clear();
    settings.m_vRootSolutions.clear();
    settings.m_vRootSolutions.shrink_to_fit();
}

// Runs before other use of a new record, because the per-ply arrays have no initialisers. The
// root-move tables are only unlinked, not freed.
void TThreadAnalysisData::ResetPerPlyTables(TThreadAnalysisSettings& settings)
{
    for (int i = 0; i < kNodeStackSize; ++i) {
        settings.m_aucPlyMoveIndex[i].store(kNoMoveIndex, std::memory_order_relaxed);
        settings.m_aucPlyMoveIndexShown[i].store(kNoMoveIndex, std::memory_order_relaxed);
        settings.m_aucPlyMoveCount[i].store(0, std::memory_order_relaxed);
        settings.m_apPlyMoves[i].store(nullptr, std::memory_order_relaxed);
    }
    settings.m_pRootMoveStates.store(nullptr, std::memory_order_relaxed);
    settings.m_pRootMoveThreads.store(nullptr, std::memory_order_relaxed);
    settings.m_pRootMovePasses.store(nullptr, std::memory_order_relaxed);
}

TSchedulerLevel* FindEnclosingSchedulerLevel(const TThreadAnalysisSettings& settings, uint16_t level)
{
    // upper_bound skips an equal key, so a level never finds itself. With keys 10 and 20, level 5
    // gives the entry of 10, level 10 gives that of 20, and level 20 gives null.
    auto it = settings.m_mapSchedulerLevels.upper_bound(level);
    return it == settings.m_mapSchedulerLevels.end() ? nullptr : it->second;
}
