/*
 * Keeps, for each problem, the squares the white king can walk to, with route lengths and first
 * steps toward S3 and triangle marks. GetOrCreate looks the position up; on a miss it runs a table
 * builder, stores the result through InsertOrUpdate and looks it up again. One mutex shared by all
 * problems guards the maps, and it must let its owner lock it again, because GetOrCreate holds it
 * while calling Find and Store. Entries are handed out as shared pointers and replaced in the map
 * instead of being changed, so a reader may keep one after the lock is gone.
 */
#include "heuristics/ordering/king_region_cache.h"

#include <algorithm>
#include <cstring>

#include "heuristics/ordering/region_tables.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

bool HoldsSquare(const TKingRegionTables& tables, Square square)
{
    return std::find(tables.squares, tables.squares + tables.count, square) != tables.squares + tables.count;
}

// The black pawns that guard (file, rank) from diagonally above (file - 1 first) all stand on the
// walked path.
bool AreGuardingPawnsOnPath(const TChessboard& node, int file, int rank, const uint8_t* path, int depth)
{
    for (const int f : {file - 1, file + 1}) {
        if (!IsOnBoard(f, rank + 1))
            continue;
        const Square pawn = MakeSquare(f, rank + 1);
        // path[0] to path[depth] are filled, hence the end at depth + 1; later slots may hold
        // leftovers of other branches. A pawn on the path counts as already taken by the king.
        if (IsBlackPawnCode(node.squares[pawn]) && std::find(path, path + depth + 1, pawn) == path + depth + 1)
            return false;
    }
    return true;
}

// Triangles: a region square, a neighbour with value exactly 1 and a third square next to both
// (for a diagonal pair the two squares orthogonally next to both; for an orthogonal pair the
// squares beside the pair on either side), the first positive one taken. All three of one
// smallest route length become 2; otherwise each one whose length is not the smallest. A square
// without a route counts as the longest.
void MarkTriangles(KingRegionEntry& entry)
{
    uint8_t* table = entry.tables.region;
    const uint8_t* lengths = entry.tables.routeLength;
    for (int a = 0; a < 64; ++a) {
        if (!IsRegionSquareValue(table[a]))
            continue;
        const int fa = FileOf(static_cast<Square>(a)), ra = RankOf(static_cast<Square>(a));
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int fb = fa + df, rb = ra + dr;
                // Marks are written into the table being scanned, so a square raised to
                // kRegionTriangle earlier no longer qualifies as this neighbour. The scan order
                // therefore affects the result.
                if ((df == 0 && dr == 0) || !IsOnBoard(fb, rb) || table[MakeSquare(fb, rb)] != kRegionOpen)
                    continue;
                int candidates[4][2];
                int n = 0;
                // For c3 and d4 the third squares are c4 and d3. For c3 and d3 they are c4, d4, c2
                // and d2, tried in that order.
                if (df != 0 && dr != 0) {
                    candidates[n][0] = fa, candidates[n++][1] = rb;
                    candidates[n][0] = fb, candidates[n++][1] = ra;
                } else if (dr == 0) {
                    for (const int side : {+1, -1}) {
                        candidates[n][0] = fa, candidates[n++][1] = ra + side;
                        candidates[n][0] = fb, candidates[n++][1] = ra + side;
                    }
                } else {
                    for (const int side : {-1, +1}) {
                        candidates[n][0] = fa + side, candidates[n++][1] = ra;
                        candidates[n][0] = fa + side, candidates[n++][1] = rb;
                    }
                }
                int c = -1;
                for (int i = 0; i < n && c < 0; ++i)
                    if (IsOnBoard(candidates[i][0], candidates[i][1]) &&
                        IsRegionSquareValue(table[MakeSquare(candidates[i][0], candidates[i][1])]))
                        c = MakeSquare(candidates[i][0], candidates[i][1]);
                if (c < 0)
                    continue;
                const int three[3] = {a, MakeSquare(fb, rb), c};
                // Lengths 3, 4, 4 mark the two squares with 4; lengths 3, 3, 3 mark all three.
                const uint8_t smallest = std::min({lengths[three[0]], lengths[three[1]], lengths[three[2]]});
                const bool allSmallest =
                    lengths[three[0]] == smallest && lengths[three[1]] == smallest && lengths[three[2]] == smallest;
                for (const int s : three)
                    if (allSmallest || lengths[s] != smallest)
                        table[s] = kRegionTriangle;
            }
    }
}

}  // namespace

KingRegionEntry::KingRegionEntry()
{
    // One fill covers the first 192 bytes of the struct, so this depends on the order of its
    // members. The square list, count and flag are set separately because they must start at zero.
    std::memset(&tables, kRegionNoRoute, 192);
    std::memset(tables.squares, 0, sizeof tables.squares);
    tables.count = 0;
    tables.provisional = 0;
}

KingRegionEntry::KingRegionEntry(const KingRegionEntry& other) : tables(other.tables)
{
    // The successors are copied under the source's read lock, as other threads may be using that
    // entry's route cache. The lock itself is not copied; the new entry has its own.
    TRegisterReadGuard shared(other.routes.lock);
    routes.successors = other.routes.successors;
}

void TRegionCacheMutex::lock()
{
    // Trying first keeps uncontended locking out of the wait counter. Relaxed order is enough for
    // it, since no other data depends on the count.
    if (m_mtx.try_lock())
        return;
    m_ullWaits.fetch_add(1, std::memory_order_relaxed);
    m_mtx.lock();
}

TRegionCacheMutex& KingRegionCacheMutex()
{
    static TRegionCacheMutex mutex;
    return mutex;
}

KingRegionCache* RegionCacheOf(TChessProblem* problem)
{
    if (!problem)
        return nullptr;
    // Creation happens under the lock so that two threads cannot each install a cache. The raw
    // pointer returned is valid only while the problem keeps its shared pointer.
    std::lock_guard<TRegionCacheMutex> lock(KingRegionCacheMutex());
    if (!problem->m_pRegionCache)
        problem->m_pRegionCache = std::make_shared<KingRegionCache>();
    return problem->m_pRegionCache.get();
}

TSeaSnakeRecord SeaSnakeRecordOf(const TChessboard& node)
{
    TSeaSnakeRecord record{{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, kNoSquare};
    if (const TThreadAnalysisData* data = node.analysisData) {
        std::memcpy(record.squares, data->m_aucSeaSnakeSquares, 4);
        record.pieceCode = data->m_ucSeaSnakeExtra;
    }
    return record;
}

int8_t SeaSnakeLevelOf(const TChessboard& node)
{
    // The low byte is read as a signed number: 0x00FF gives level -1. Without analysis data the
    // level is 0.
    return node.analysisData ? static_cast<int8_t>(node.analysisData->m_ausPlyValue[0] & 0xFF) : 0;
}

bool KingRegionCache::TKeyLess::operator()(const TKey& a, const TKey& b) const
{
    // The board is compared as eight signed words in native byte order. The order has no chess
    // meaning and can differ between platforms, but keys are equivalent exactly when all 64 bytes
    // match, which is what the map needs.
    for (int w = 0; w < 8; ++w) {
        int64_t x, y;
        std::memcpy(&x, a.data() + 8 * w, 8);
        std::memcpy(&y, b.data() + 8 * w, 8);
        if (x != y)
            return x < y;
    }
    return false;
}

KingRegionCache::TKey KingRegionCache::MakeKey(const TChessboard& node, Square s1, Square s2)
{
    TKey key;
    // The key is the board with the white king and at most one black piece blanked, so positions
    // that differ only in where these stand share an entry.
    std::memcpy(key.data(), node.squares, 64);
    // The white king.
    const auto king = std::find(key.begin(), key.end(), WHITE_KING);
    if (king != key.end())
        *king = 0;
    // The snake piece: on S1, on S2, or next to S2 where it can have come from S1's side.
    auto isOfficerOrKing = [&](Square s) { return IsBlackPiece(key[s]) && !IsBlackPawnCode(key[s]); };
    if (s1 < 64 && isOfficerOrKing(s1)) {
        key[s1] = 0;
        return key;
    }
    if (s2 < 64 && isOfficerOrKing(s2)) {
        key[s2] = 0;
        return key;
    }
    if (s1 >= 64 || s2 >= 64)
        return key;
    const int f2 = FileOf(s2), r2 = RankOf(s2), f1 = FileOf(s1), r1 = RankOf(s1);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = f2 + df, r = r2 + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square s = MakeSquare(f, r);
            const PieceCode c = key[s];
            if (!IsBlackPiece(c))
                continue;
            const bool diagonal = df != 0 && dr != 0;
            const bool onS1Lines = f == f1 || r == r1;
            // With S1 on c3 and S2 on d2, a diagonal mover on c1 or e3 is blanked, and so is a
            // rook mover on d1 or e2, but not one on c2 or d3. The first match ends the search.
            if ((diagonal && (c & KIND_BISHOP) && onS1Lines) || (!diagonal && (c & KIND_ROOK) && !onS1Lines)) {
                key[s] = 0;
                return key;
            }
        }
    return key;
}

void FloodFillKingRegion(const TChessboard& node, TSquareList64& visited, int file, int rank, const uint8_t* table,
    uint8_t* path, int depth)
{
    const Square square = MakeSquare(file, rank);
    visited.Add(square);
    path[depth] = square;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square next = MakeSquare(f, r);
            if (visited.Contains(next))
                continue;
            const uint8_t v = table[next];
            // A square refused here because of its pawns is not added to visited, so a later
            // branch whose path crosses those pawns can still enter it. Visited squares are not
            // entered again, which bounds the depth at 63 and lets a path of 64 suffice.
            if (IsRegionSquareValue(v) || (v == kRegionAfterPawns && AreGuardingPawnsOnPath(node, f, r, path, depth)))
                FloodFillKingRegion(node, visited, f, r, table, path, depth + 1);
        }
}

void ComputeKingRegion(TChessboard& node, KingRegionEntry& entry, Square s3)
{
    TKingRegionTables& t = entry.tables;
    // The squares the king reaches, added to the region squares.
    TSquareList64 found;
    uint8_t path[64];
    FloodFillKingRegion(node, found, node.whiteKingFile, node.whiteKingRank, t.region, path, 0);
    // When a copied entry is being grown, squares found from earlier king positions stay in the
    // list; duplicates are skipped.
    for (int i = 0; i < found.count; ++i)
        if (!HoldsSquare(t, found.squares[i]) && t.count < 64)
            t.squares[t.count++] = found.squares[i];

    // Route lengths and first steps to S3.
    if (s3 < 64)
        for (int i = 0; i < found.count; ++i) {
            const Square q = found.squares[i];
            const uint8_t length =
                FindKingRouteCached(node, FileOf(q), RankOf(q), FileOf(s3), RankOf(s3), t.region, path, &entry.routes);
            t.routeLength[q] = length;
            // The path buffer is reused for the route, whose second square is the first step. A
            // route of length 1 goes straight to S3. For other lengths the stored step is left as
            // it was.
            if (length >= 1 && length <= 127)
                t.firstStep[q] = length < 2 ? s3 : path[1];
        }

    // Triangles.
    MarkTriangles(entry);
}

KingRegionCache::TEntryPtr KingRegionCache::Find(TChessboard& node, Square s1, Square s2)
{
    const TKey key = MakeKey(node, s1, s2);
    std::lock_guard<TRegionCacheMutex> lock(KingRegionCacheMutex());
    const auto it = m_mapEntries.find(key);
    if (it == m_mapEntries.end())
        return nullptr;
    // The white king is not part of the key, so an entry built for one king square may be found
    // from another that its region does not include. The fill is then repeated from the present
    // square, which is added as its start, so the next lookup from there needs no growth.
    if (it->second->tables.count == 0 || !HoldsSquare(it->second->tables, node.WhiteKingSquare())) {
        // Readers may hold the stored entry: the grown region goes into a copy.
        auto grown = std::make_shared<KingRegionEntry>(*it->second);
        ComputeKingRegion(node, *grown, SeaSnakeRecordOf(node).squares[2]);
        it->second = std::move(grown);
    }
    return it->second;
}

KingRegionCache::TEntryPtr KingRegionCache::GetOrCreate(TChessboard& node, Square s1, Square s2)
{
    return GetOrCreate(node, s1, s2, RegionTableBuilderOfLevel(SeaSnakeLevelOf(node)));
}

KingRegionCache::TEntryPtr KingRegionCache::GetOrCreate(TChessboard& node, Square s1, Square s2,
    TRegionTableBuilder build)
{
    // Held through building and storing, so a second thread asking for the same position waits and
    // then finds the entry instead of building it again. Find and Store lock the same mutex once
    // more inside.
    std::lock_guard<TRegionCacheMutex> lock(KingRegionCacheMutex());
    if (TEntryPtr found = Find(node, s1, s2))
        return found;
    TSeaSnakeRecord record = SeaSnakeRecordOf(node);
    uint8_t table[64];
    RouteCache routes;
    build(node, table, record, routes);
    if (node.analysisData)
        node.analysisData->m_aucSeaSnakeSquares[3] = record.squares[3];
    // The builder reports through the fourth square: kNoSquare means no usable table. Nothing is
    // stored then, so the next request runs the builder again, and callers must expect a null
    // result.
    if (record.squares[3] == kNoSquare)
        return nullptr;
    InsertOrUpdate(node, table, s1, s2, record.squares[2], routes);
    return Find(node, s1, s2);
}

void KingRegionCache::Store(TChessboard& node, const uint8_t* table, Square s1, Square s2, Square s3,
    const RouteCache& routes, bool onlyOverProvisional)
{
    const TKey key = MakeKey(node, s1, s2);
    std::unique_lock<TRegionCacheMutex> lock(KingRegionCacheMutex());
    // Leaving early here spares the costly region computation when a final entry already exists.
    if (onlyOverProvisional) {
        const auto it = m_mapEntries.find(key);
        if (it != m_mapEntries.end() && !it->second->tables.provisional)
            return;
    }
    // The entry is built outside the lock (unless an outer GetOrCreate holds it).
    lock.unlock();
    auto entry = std::make_shared<KingRegionEntry>();
    std::memcpy(entry->tables.region, table, 64);
    {
        TRegisterReadGuard shared(routes.lock);
        entry->routes.successors = routes.successors;
    }
    ComputeKingRegion(node, *entry, s3);
    // An entry made with too few half-moves left is provisional and may be replaced later by
    // InsertOrUpdate; a final one may not.
    entry->tables.provisional = node.halfMovesLeft < kRegionFinalHalfMoves ? 1 : 0;
    lock.lock();
    TEntryPtr& slot = m_mapEntries[key];
    // The condition is checked again because another thread may have stored an entry while the
    // lock was released. A null slot means that the map has just created it for this key.
    if (!onlyOverProvisional || !slot || slot->tables.provisional)
        slot = std::move(entry);
}

void KingRegionCache::InsertOrUpdate(TChessboard& node, const uint8_t* table, Square s1, Square s2, Square s3,
    const RouteCache& routes)
{
    Store(node, table, s1, s2, s3, routes, true);
}

void KingRegionCache::Insert(TChessboard& node, const uint8_t* table, Square s1, Square s2, Square s3,
    const RouteCache& routes)
{
    // Unlike InsertOrUpdate, this replaces a final entry too.
    Store(node, table, s1, s2, s3, routes, false);
}

void KingRegionCache::Clear()
{
    std::lock_guard<TRegionCacheMutex> lock(KingRegionCacheMutex());
    // Entries still held by readers live on until their last shared pointer is released.
    m_mapEntries.clear();
}

size_t KingRegionCache::EntryCount() const
{
    std::lock_guard<TRegionCacheMutex> lock(KingRegionCacheMutex());
    return m_mapEntries.size();
}

size_t KingRegionCache::ByteCount() const
{
    std::lock_guard<TRegionCacheMutex> lock(KingRegionCacheMutex());
    size_t bytes = 0;
    // This is an estimate: the overhead of the map's nodes and of the shared pointers is left out.
    for (const auto& [key, entry] : m_mapEntries)
        bytes += sizeof key + sizeof(KingRegionEntry) + entry->routes.successors.size() * sizeof(TSquareList);
    return bytes;
}
