#pragma once
// The king-region cache of the sea snake and the region-table builder that fills it: per
// arrangement of the men other than the white king and the snake piece, the squares on which the
// white king may walk, with the route map that made them usable.

#include <cstdint>

#include "board/chessboard.h"
#include "search/probes/king_routes.h"
#include "search/probes/sea_snake.h"

// The problem's cache of white-king regions.
class KingRegionCache {
public:
    // Inserts the region of `table` (its first 64 bytes) for the node and the three snake squares,
    // or updates a provisional entry, with a copy of the route map.
    void InsertOrUpdate(const TChessboard& node, const uint8_t* table, Square s1, Square s2, Square s3,
        const RouteCache& routes);
};

// Builds the region table of the snake squares of `record` into `table` (the square map in its
// first 64 bytes: 255 undecided, 0 forbidden, 1 allowed) and the route map; answers `table`.
uint8_t* BuildRegionSquareTable(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record, RouteCache& routes);
