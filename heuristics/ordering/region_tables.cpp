/*
 * Builds a 64-byte table that rates every square for the white king's route, and searches it for a
 * king step. Presets come first, then a probe of each remaining square, then the promotion of
 * squares whose listed successors lead to S3. The table goes to the problem's region cache, and
 * the step search works on the entry found there. If no step turns up, the build may run once more
 * with the tracked squares forced open. The record carries S1 to S3 in and the step out, in
 * squares[3].
 */
#include "heuristics/ordering/region_tables.h"

#include <algorithm>
#include <cstring>

#include "heuristics/position/king_route_probes.h"
#include "heuristics/position/loop_node_tests.h"
#include "heuristics/position/region_king_steps.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// The rung of the king-route test that evaluates a square at a level.
constexpr int RouteRungOfLevel(int level) { return level == kRegionLevelBounded ? 0 : 4 - level; }

}  // namespace

// Reduces the probe's answer to 1 or 0; the caller also reads list and out to refine that value.
// Levels 0, 1 and 2 map to rungs 4, 3 and 2.
template <int Level>
uint8_t EvaluateRegionSquareAs(TChessboard& node, int file, int rank, TSeaSnakeRecord& record, TSquareList& list,
    uint8_t* out)
{
    return ProbeWhiteKingRouteAs<RouteRungOfLevel(Level)>(node, file, rank, record, &list, out) ? 1 : 0;
}

// The table must hold 64 bytes. The range checks keep an unset square from being written past its
// end.
void PresetRegionTable(uint8_t* table, const TSeaSnakeRecord& record)
{
    std::memset(table, kRegionAfterPawns, 64);
    // S1 and S2 win over S3 when they coincide; an unset square (255) is no square.
    if (record.squares[2] < 64)
        table[record.squares[2]] = kRegionOpen;
    if (record.squares[0] < 64)
        table[record.squares[0]] = kRegionClosed;
    if (record.squares[1] < 64)
        table[record.squares[1]] = kRegionClosed;
}

// Opens a pending square once one listed square has a king route to S3 over the current table.
// Each success restarts the scan, because the newly opened square may complete a route for an
// entry that failed before. It ends because every restart removes one entry.
void PromotePendingRegionSquares(const TChessboard& node, uint8_t* table, Square s3, TPendingRegionSquares& pending,
    RouteCache& routes)
{
    uint8_t path[64];
    for (bool promoted = true; promoted;) {
        promoted = false;
        for (auto it = pending.begin(); it != pending.end() && !promoted; ++it) {
            const TSquareList& list = it->second;
            for (int i = 0; i < list.count; ++i) {
                const Square d = list.squares[i];
                if (d >= 64)
                    continue;
                // A result of 128 or more means no route. With S3 unset this test is skipped, so
                // the first listed square on the board is enough.
                if (s3 < 64 &&
                    FindKingRoute(node, FileOf(d), RankOf(d), FileOf(s3), RankOf(s3), table, path, 0, nullptr,
                        kNoRoute) >= 128)
                    continue;
                table[it->first] = kRegionOpen;
                {
                    // The lock covers only the shared map write; the route searches run outside
                    // it.
                    TRegisterWriteGuard exclusive(routes.lock);
                    routes.successors[it->first] = list;
                }
                // The list is a reference into this entry, so it has to be copied to the routes
                // before the erase.
                pending.erase(it);
                promoted = true;
                break;
            }
            if (promoted)
                break;  // `it` was erased: never step it
        }
    }
}

// Deepens one step at a time and returns the last depth searched, or 0 when none was. With 10
// half-moves left the limit is at most 6, so depths 1 to 5 are tried.
int SearchRegionKingStep(TChessboard& node, const KingRegionEntry* entry, TSeaSnakeRecord& record,
    TRegionStepFinder find)
{
    const Square s3 = record.squares[2];
    // Without a region entry or a square to start from there is no step to look for.
    if (!entry || s3 >= 64) {
        record.squares[3] = kNoSquare;
        return 0;
    }
    const int limit = std::min(kRegionStepMaxDepth, node.halfMovesLeft / 2 + 1);
    const TSquareList64 visited{};
    int depth = 1;
    for (; depth < limit; ++depth) {
        const uint64_t t0 = platform::TickCount();
        record.squares[3] = find(node, static_cast<uint8_t>(depth), s3, *entry, visited, s3, nullptr);
        const uint64_t t1 = platform::TickCount();
        // The time is that of this depth alone, and it can stop the search only from
        // kRegionStepSlowDepth on, then without a step.
        if (record.squares[3] != kNoSquare || (depth >= kRegionStepSlowDepth && t1 - t0 >= kRegionStepSlowMs))
            return depth;
    }
    return depth - 1;
}

template <int Level, bool Fallback>
uint8_t* BuildRegionSquareTableAs(TChessboard& node, uint8_t* result, TSeaSnakeRecord& record, RouteCache& routes)
{
    const Square s1 = record.squares[0], s2 = record.squares[1], s3 = record.squares[2];
    // Presets; a fallback build forces the squares of the guarding white units to 1.
    uint8_t table[64];
    PresetRegionTable(table, record);
    bool forced[64] = {};
    // The forced squares override a closed S1 or S2, and the marks keep pass 1 from overwriting
    // them.
    if constexpr (Fallback) {
        TSquareList tracked;
        CollectTrackedPieceSquares(node, tracked);
        for (int i = 0; i < tracked.count; ++i) {
            table[tracked.squares[i]] = kRegionOpen;
            forced[tracked.squares[i]] = true;
        }
    }

    // Pass 1, files outer.
    TPendingRegionSquares pending;
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r) {
            const Square q = MakeSquare(f, r);
            if (q == s3 || q == s1 || q == s2 || forced[q])
                continue;
            TSquareList list;
            uint8_t out = 0;
            const uint8_t v = EvaluateRegionSquareAs<Level>(node, f, r, record, list, &out);
            // A 1 with an empty list stays open at once. A 1 with successors is held closed until
            // pass 2 confirms one of them. Any other answer becomes kRegionAfterPawns if out is
            // set, and otherwise stays 0.
            table[q] = v;
            if (v == 1 && list.count > 0) {
                table[q] = kRegionClosed;
                pending[q] = list;
            } else if (v != 1 && out != 0) {
                table[q] = kRegionAfterPawns;
            }
        }

    // Pass 2: promotion.
    PromotePendingRegionSquares(node, table, s3, pending, routes);

    // Store and find.
    KingRegionCache::TEntryPtr entry;
    // Without a cache the entry stays empty, and the step search then reports kNoSquare.
    if (KingRegionCache* cache = RegionCacheOf(node.problem)) {
        if constexpr (Fallback)
            cache->Insert(node, table, s1, s2, s3, routes);
        else
            cache->InsertOrUpdate(node, table, s1, s2, s3, routes);
        entry = cache->Find(node, s1, s2);
    }

    // The step search.
    SearchRegionKingStep(node, entry.get(), record, FindRegionKingStep);

    // No step: the fallback builder, when the sea-snake square map has units.
    if constexpr (!Fallback) {
        // The result has not been written yet, so the second build alone fills it. That build
        // compiles without this branch and cannot recurse again.
        if (record.squares[3] == kNoSquare && node.problem && !node.problem->m_mapTrackedSquares.empty())
            return BuildRegionSquareTableAs<Level, true>(node, result, record, routes);
    }
    std::memcpy(result, table, 64);
    return result;
}

// Level 1 and negative levels share the last case, while 2 and above share one builder.
TRegionTableBuilder RegionTableBuilderOfLevel(int8_t level)
{
    if (level == 0)
        return BuildRegionSquareTableLevel0;
    if (level >= 2)
        return BuildRegionSquareTable;
    return BuildRegionSquareTableLevel1;
}

// The template bodies live in this source file, so other files can link only to the instances
// listed here. The bounded level has a square test but no table builder.
template uint8_t EvaluateRegionSquareAs<kRegionLevelBounded>(TChessboard&, int, int, TSeaSnakeRecord&, TSquareList&,
    uint8_t*);
template uint8_t EvaluateRegionSquareAs<2>(TChessboard&, int, int, TSeaSnakeRecord&, TSquareList&, uint8_t*);
template uint8_t EvaluateRegionSquareAs<1>(TChessboard&, int, int, TSeaSnakeRecord&, TSquareList&, uint8_t*);
template uint8_t EvaluateRegionSquareAs<0>(TChessboard&, int, int, TSeaSnakeRecord&, TSquareList&, uint8_t*);
template uint8_t* BuildRegionSquareTableAs<2, false>(TChessboard&, uint8_t*, TSeaSnakeRecord&, RouteCache&);
template uint8_t* BuildRegionSquareTableAs<1, false>(TChessboard&, uint8_t*, TSeaSnakeRecord&, RouteCache&);
template uint8_t* BuildRegionSquareTableAs<0, false>(TChessboard&, uint8_t*, TSeaSnakeRecord&, RouteCache&);
template uint8_t* BuildRegionSquareTableAs<2, true>(TChessboard&, uint8_t*, TSeaSnakeRecord&, RouteCache&);
template uint8_t* BuildRegionSquareTableAs<1, true>(TChessboard&, uint8_t*, TSeaSnakeRecord&, RouteCache&);
template uint8_t* BuildRegionSquareTableAs<0, true>(TChessboard&, uint8_t*, TSeaSnakeRecord&, RouteCache&);
