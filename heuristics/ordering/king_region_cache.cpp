#include "heuristics/ordering/king_region_cache.h"

#include <cstring>

// stand-in: #47 builds the king-region cache; nothing is stored.
void KingRegionCache::InsertOrUpdate(const TChessboard&, const uint8_t*, Square, Square, Square, const RouteCache&) {}

// stand-in: #47 builds the region tables; this body finds no region: every square is forbidden.
uint8_t* BuildRegionSquareTable(TChessboard&, uint8_t* table, TSeaSnakeRecord&, RouteCache&)
{
    std::memset(table, kRouteClosed, 64);
    return table;
}
