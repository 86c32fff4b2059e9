// Four threads share one king-region cache: they find, build and update entries of overlapping
// keys while they read the tables they got. Run under ThreadSanitizer in the threaded test build.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "heuristics/ordering/king_region_cache.h"
#include "platform/thread.h"
#include "support/test_position.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 150;

// A table open on the first and the third rank: two islands, so that a king on the other island
// grows the region of an entry found. The flood fill and the routes stay short.
uint8_t* BuildIslands(TChessboard&, uint8_t* table, TSeaSnakeRecord& record, RouteCache& routes)
{
    std::memset(table, kRegionClosed, 64);
    for (int s = 0; s < 8; ++s)
        table[s] = table[s + 16] = kRegionOpen;
    TSquareList list{};
    list.Add(Sq("b1"));
    TRegisterWriteGuard exclusive(routes.lock);
    routes.successors[Sq("a1")] = list;
    record.squares[3] = Sq("b1");
    return table;
}

// One whole table: every listed region square is a region square of the table, listed once, and
// its route length and first step agree.
bool IsWhole(const KingRegionEntry& entry)
{
    const TKingRegionTables& t = entry.tables;
    if (t.count > 64 || t.provisional > 1)
        return false;
    bool seen[64] = {};
    for (int i = 0; i < t.count; ++i) {
        const Square s = t.squares[i];
        if (s >= 64 || seen[s] || !IsRegionSquareValue(t.region[s]))
            return false;
        seen[s] = true;
        if ((t.routeLength[s] == kRegionNoRoute) != (t.firstStep[s] == kRegionNoRoute))
            return false;
    }
    return true;
}

}  // namespace

TEST(KingRegionCacheStress, ThreadsShareEntriesOfOverlappingKeys)
{
    KingRegionCache cache;
    std::atomic<int> broken{0}, found{0};
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(platform::StartOwnThread([&, t] {
            // Each thread's king stands elsewhere; the key leaves the king out, so the keys of the
            // threads with the same men agree. Threads 0 and 2 add a black pawn: a second key. The
            // two threads of a key stand on different islands.
            const char* kings[kThreads] = {"a1", "c1", "e3", "g3"};
            std::string pieces = std::string("K") + kings[t] + " kh8 bd6" + (t % 2 == 0 ? " pa7" : "");
            TestPosition p(pieces.c_str(), {.halfMoves = 11});
            uint8_t* snake = p.Data().m_aucSeaSnakeSquares;
            snake[0] = Sq("d6");
            snake[1] = Sq("c7");
            snake[2] = Sq("h1");
            for (int round = 0; round < kRounds; ++round) {
                // Fewer than 9 half-moves on odd rounds: provisional entries to replace.
                p.Node().halfMovesLeft = static_cast<uint16_t>(round % 2 ? 7 : 11);
                KingRegionCache::TEntryPtr entry;
                switch (round % 3) {
                case 0: entry = cache.GetOrCreate(p.Node(), Sq("d6"), Sq("c7"), BuildIslands); break;
                case 1: entry = cache.Find(p.Node(), Sq("d6"), Sq("c7")); break;
                default: {
                    uint8_t table[64];
                    TSeaSnakeRecord record{};
                    RouteCache routes;
                    BuildIslands(p.Node(), table, record, routes);
                    cache.InsertOrUpdate(p.Node(), table, Sq("d6"), Sq("c7"), Sq("h1"), routes);
                    entry = cache.Find(p.Node(), Sq("d6"), Sq("c7"));
                }
                }
                if (!entry)
                    continue;
                ++found;
                if (!IsWhole(*entry))
                    ++broken;
                TSquareList successors{};
                {
                    TRegisterReadGuard shared(entry->routes.lock);
                    const auto it = entry->routes.successors.find(Sq("a1"));
                    if (it != entry->routes.successors.end())
                        successors = it->second;
                }
                if (!successors.Contains(Sq("b1")))
                    ++broken;
            }
        }));
    for (const auto& thread : threads)
        thread->Join();
    EXPECT_EQ(broken.load(), 0);
    EXPECT_GT(found.load(), 0);
    EXPECT_EQ(cache.EntryCount(), 2u);
}
