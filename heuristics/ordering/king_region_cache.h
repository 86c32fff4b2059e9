#pragma once
// The king-region cache of the sea snake: per arrangement of the men other than the white king and
// the snake piece, the squares on which the white king may walk (the region table), those of
// them the king reaches from where it stands, and for each reached square the length and first
// step of its route to the target square.
//
// Entries are immutable once published. Readers get a std::shared_ptr<const KingRegionEntry> and
// read it without a lock for as long as they hold it. Growing an entry's region (Find) and
// replacing a provisional entry (InsertOrUpdate) or any entry (Insert) publish a new entry under
// the lock; a reader holding the old one still sees one whole table.
//
// One process-wide recursive mutex guards the maps of all caches. GetOrCreate holds it for a
// whole table build, so at most one table is built at a time in the process; InsertOrUpdate and
// Insert build their entry outside it, and a call from inside GetOrCreate keeps it held
// throughout. Nothing is evicted during a run; the problem's run preparation drops the cache.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "board/chessboard.h"
#include "search/probes/king_routes.h"
#include "search/probes/sea_snake.h"

class TChessProblem;

// Region-table values, one byte per square (read as signed bytes by the users).
constexpr uint8_t kRegionClosed = 0;        // the white king may not stand there
constexpr uint8_t kRegionOpen = 1;          // it may
constexpr uint8_t kRegionTriangle = 2;      // it may, and the square belongs to a triangle
constexpr uint8_t kRegionAfterPawns = 255;  // -1: it may once the black pawns guarding it are taken
static_assert(kRegionClosed == kRouteClosed && kRegionAfterPawns == kRouteAfterPawns);
// A positive signed byte: a square of the region.
constexpr bool IsRegionSquareValue(uint8_t value) { return value >= 1 && value <= 127; }
// Route lengths and first steps not known.
constexpr uint8_t kRegionNoRoute = 255;

// Bytes 0-257 of an entry, in the layout the users index directly:
//   0-63     region table
//   64-127   per square: length of the white king's route to the target square (255 none)
//   128-191  per square: first step of that route, the target itself for length 1 (255 none)
//   192-255  region squares: the squares the flood fills reached, in the order found
//   256      number of region squares
//   257      provisional: 1 when built at a node with fewer than 9 half-moves left
struct TKingRegionTables {
    uint8_t region[64];
    uint8_t routeLength[64];
    uint8_t firstStep[64];
    uint8_t squares[64];
    uint8_t count;
    uint8_t provisional;
};
static_assert(sizeof(TKingRegionTables) == 258);
static_assert(offsetof(TKingRegionTables, routeLength) == 64 && offsetof(TKingRegionTables, firstStep) == 128);
static_assert(offsetof(TKingRegionTables, squares) == 192 && offsetof(TKingRegionTables, count) == 256);
static_assert(offsetof(TKingRegionTables, provisional) == 257);

// An entry: the tables, then the route map (per square, the squares that made it usable) with its
// lock. FindKingRouteCached reads the route map under the lock's shared side.
struct KingRegionEntry {
    // Bytes 0-191 255, no region squares, not provisional, an empty route map.
    KingRegionEntry();
    // The tables and the route map of `other`, whose route map is read under its shared lock.
    KingRegionEntry(const KingRegionEntry& other);
    KingRegionEntry& operator=(const KingRegionEntry&) = delete;

    // The first table byte: bytes 0-257 follow it.
    const uint8_t* Bytes() const { return tables.region; }

    TKingRegionTables tables;
    RouteCache routes;
};

// Half-moves left below which an entry is provisional.
constexpr uint16_t kRegionFinalHalfMoves = 9;

// A region-table builder: fills the first 64 bytes of `table` and the route map for the snake
// squares of `record`, writes the record's step square (squares[3]) and answers `table`.
using TRegionTableBuilder = uint8_t* (*)(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record,
    RouteCache& routes);

// The problem's cache of white-king regions. Every call reads the sea-snake record of the node's
// analysis data where it needs S3, the level or the step square.
class KingRegionCache {
public:
    using TKey = std::array<uint8_t, 64>;
    using TEntryPtr = std::shared_ptr<const KingRegionEntry>;

    // The node's 64 squares without the white king and without the snake piece: S1 or S2 when it
    // holds a black piece other than a pawn, else a neighbour of S2 that the snake piece can have
    // reached from S1's side (at most one square is cleared). S1 and S2 are read only when they
    // are squares.
    static TKey MakeKey(const TChessboard& node, Square s1, Square s2);

    // The node's entry, or null. An entry whose region squares do not hold the white king's
    // square (or that has none yet) is first grown by ComputeKingRegion and published anew.
    TEntryPtr Find(TChessboard& node, Square s1, Square s2);
    // Find; when there is no entry, the table is built with the builder of the thread's sea-snake
    // level while the lock is held, stored, and found again. Null when the build left the step
    // square at 255.
    TEntryPtr GetOrCreate(TChessboard& node, Square s1, Square s2);
    // The same with the given builder.
    TEntryPtr GetOrCreate(TChessboard& node, Square s1, Square s2, TRegionTableBuilder build);
    // Stores a new entry of `table` (its first 64 bytes) and a copy of the route map when the key
    // is absent or its entry provisional; a complete entry stored meanwhile by another thread
    // stays.
    void InsertOrUpdate(TChessboard& node, const uint8_t* table, Square s1, Square s2, Square s3,
        const RouteCache& routes);
    // The same without the look-up: the new entry always replaces the key's entry.
    void Insert(TChessboard& node, const uint8_t* table, Square s1, Square s2, Square s3, const RouteCache& routes);

    void Clear();
    size_t EntryCount() const;
    // Bytes held by the entries: the tables and the route maps' lists.
    size_t ByteCount() const;

private:
    // The key as eight little-endian 64-bit words, the first differing word deciding as a signed
    // comparison: a strict total order.
    struct TKeyLess {
        bool operator()(const TKey& a, const TKey& b) const;
    };

    // Builds an entry outside the lock and stores it; `onlyOverProvisional` keeps a complete entry.
    void Store(TChessboard& node, const uint8_t* table, Square s1, Square s2, Square s3, const RouteCache& routes,
        bool onlyOverProvisional);

    std::map<TKey, TEntryPtr, TKeyLess> m_mapEntries;
};

// The process-wide lock of the region caches: a recursive mutex that counts how often a caller
// had to wait for it.
class TRegionCacheMutex {
public:
    void lock();
    void unlock() { m_mtx.unlock(); }
    bool try_lock() { return m_mtx.try_lock(); }
    uint64_t Waits() const { return m_ullWaits.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex m_mtx;
    std::atomic<uint64_t> m_ullWaits{0};
};
TRegionCacheMutex& KingRegionCacheMutex();

// The problem's cache, made on first use under the process-wide lock; null without a problem.
KingRegionCache* RegionCacheOf(TChessProblem* problem);

// The thread's sea-snake record (S1, S2, S3, step, piece code) as a TSeaSnakeRecord, and back.
TSeaSnakeRecord SeaSnakeRecordOf(const TChessboard& node);
// The thread's sea-snake level: the SH_SEASNAKE parameter read as a signed byte.
int8_t SeaSnakeLevelOf(const TChessboard& node);

// Flood fill of the region from (file, rank): the square goes into `visited` and path[depth];
// its neighbours (file offsets -1, 0, +1 outer, rank offsets inner) are entered when unvisited
// and positive in `table`, or -1 while every black pawn guarding them from diagonally above
// stands on path[0..depth]. `path` holds 64 squares.
void FloodFillKingRegion(const TChessboard& node, TSquareList64& visited, int file, int rank, const uint8_t* table,
    uint8_t* path, int depth);

// Grows the entry's region squares by the flood fill from the white king, fills route lengths and
// first steps to S3 for the squares found (none when S3 is not a square), and marks the triangles
// of the region table with 2.
void ComputeKingRegion(TChessboard& node, KingRegionEntry& entry, Square s3);
