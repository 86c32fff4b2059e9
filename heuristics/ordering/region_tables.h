#pragma once
// The king-region tables of the sea snake: the per-square evaluation and the table builders that
// fill the king-region cache and search the first step of the king march.
//
// One builder body, with the level as a template parameter. A square's evaluation is the
// king-route test of heuristics/position/king_route_probes.h of the level's rung:
//   kRegionLevelBounded  EvaluateRegionSquare        rung 0 (ProbeWithWhiteKingOnRung0)
//   2                    EvaluateRegionSquareLevel2  ProbeWhiteKingRouteRung2
//   1                    EvaluateRegionSquareLevel1  ProbeWhiteKingRouteRung3
//   0                    EvaluateRegionSquareLevel0  ProbeWhiteKingRouteRung4
// A fallback builder (BuildRegionSquareTableWithTrackedPieces and its Level1 and Level0 copies)
// is the builder of its level with the present squares of the tracked pieces set to 1 without
// evaluation, storing with KingRegionCache::Insert.

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/ordering/king_region_cache.h"
#include "search/probes/king_routes.h"
#include "search/probes/sea_snake.h"

constexpr int kRegionLevelBounded = 3;

// 1 when the white king may stand on (file, rank) without releasing Black's army, else 0. With
// White to move the evaluation runs on a White pass in the node's child slot. `list` receives the
// squares the placement probe needed; `out`, when given, is set to 0 and, for a square attacked
// only by black pawns that are free to be taken, to the square's value with those pawns gone.
template <int Level>
uint8_t EvaluateRegionSquareAs(TChessboard& node, int file, int rank, TSeaSnakeRecord& record, TSquareList& list,
    uint8_t* out);

inline uint8_t EvaluateRegionSquare(TChessboard& node, int file, int rank, TSeaSnakeRecord& record, TSquareList& list,
    uint8_t* out)
{
    return EvaluateRegionSquareAs<kRegionLevelBounded>(node, file, rank, record, list, out);
}
inline uint8_t EvaluateRegionSquareLevel2(TChessboard& node, int file, int rank, TSeaSnakeRecord& record,
    TSquareList& list, uint8_t* out)
{
    return EvaluateRegionSquareAs<2>(node, file, rank, record, list, out);
}
inline uint8_t EvaluateRegionSquareLevel1(TChessboard& node, int file, int rank, TSeaSnakeRecord& record,
    TSquareList& list, uint8_t* out)
{
    return EvaluateRegionSquareAs<1>(node, file, rank, record, list, out);
}
inline uint8_t EvaluateRegionSquareLevel0(TChessboard& node, int file, int rank, TSeaSnakeRecord& record,
    TSquareList& list, uint8_t* out)
{
    return EvaluateRegionSquareAs<0>(node, file, rank, record, list, out);
}

// Builds the region table of the record's snake squares into the first 64 bytes of `table`:
// presets, the evaluation of every other square, the promotion of squares whose list leads to S3
// (their lists go into `routes`), the store in the problem's cache, and the step search, whose
// answer is the record's step square (squares[3]). Without a step, and with a non-empty sea-snake
// square map, the answer is the fallback builder's. Answers `table`.
template <int Level, bool Fallback>
uint8_t* BuildRegionSquareTableAs(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record, RouteCache& routes);

inline uint8_t* BuildRegionSquareTable(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record, RouteCache& routes)
{
    return BuildRegionSquareTableAs<2, false>(node, table, record, routes);
}
inline uint8_t* BuildRegionSquareTableLevel1(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record,
    RouteCache& routes)
{
    return BuildRegionSquareTableAs<1, false>(node, table, record, routes);
}
inline uint8_t* BuildRegionSquareTableLevel0(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record,
    RouteCache& routes)
{
    return BuildRegionSquareTableAs<0, false>(node, table, record, routes);
}
inline uint8_t* BuildRegionSquareTableFallback(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record,
    RouteCache& routes)
{
    return BuildRegionSquareTableAs<2, true>(node, table, record, routes);
}
inline uint8_t* BuildRegionSquareTableLevel1Fallback(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record,
    RouteCache& routes)
{
    return BuildRegionSquareTableAs<1, true>(node, table, record, routes);
}
inline uint8_t* BuildRegionSquareTableLevel0Fallback(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record,
    RouteCache& routes)
{
    return BuildRegionSquareTableAs<0, true>(node, table, record, routes);
}

inline uint8_t* BuildRegionSquareTableWithTrackedPieces(TChessboard& node, uint8_t* table, TSeaSnakeRecord& record,
    RouteCache& routes)
{
    return BuildRegionSquareTableFallback(node, table, record, routes);
}
inline uint8_t* BuildRegionSquareTableWithTrackedPiecesLevel1(TChessboard& node, uint8_t* table,
    TSeaSnakeRecord& record, RouteCache& routes)
{
    return BuildRegionSquareTableLevel1Fallback(node, table, record, routes);
}
inline uint8_t* BuildRegionSquareTableWithTrackedPiecesLevel0(TChessboard& node, uint8_t* table,
    TSeaSnakeRecord& record, RouteCache& routes)
{
    return BuildRegionSquareTableLevel0Fallback(node, table, record, routes);
}

// The builder of a sea-snake level: 0 Level0, 2 and above the plain one, any other Level1.
TRegionTableBuilder RegionTableBuilderOfLevel(int8_t level);

// The steps the region builders share with the table builds of the configuration deepening.

// Every square -1, then S3 1, S1 0 and S2 0 in that order, each only when it is a square.
void PresetRegionTable(uint8_t* table, const TSeaSnakeRecord& record);

// Squares evaluated 1 only with a list of squares, keyed by square.
using TPendingRegionSquares = std::map<Square, TSquareList>;
// Repeatedly, the first pending square (in key order) one of whose listed squares has a
// king route to S3 over the table as it stands (any, when S3 is not a square) becomes 1, its list
// goes into the route map, and the scan starts again; until none is promoted.
void PromotePendingRegionSquares(const TChessboard& node, uint8_t* table, Square s3, TPendingRegionSquares& pending,
    RouteCache& routes);

// The step finder of the king march (FindRegionKingStep's signature).
using TRegionStepFinder = uint8_t (*)(TChessboard& node, uint8_t depth, Square from, const KingRegionEntry& entry,
    const TSquareList64& visited, Square excluded, Square* out);
// A depth past which a slow depth ends the step search, and how slow.
constexpr int kRegionStepSlowDepth = 16;
constexpr uint64_t kRegionStepSlowMs = 500;
constexpr int kRegionStepMaxDepth = 32;
// Without an entry the step is 255. Otherwise depths d = 1, 2, ... below
// min(32, half-moves left / 2 + 1) ask `find` for a step from S3 (S3 excluded), each answer
// written to the record's step square, until a step is found or a depth of 16 or more took
// 500 ms or more by the platform clock. Answers the number of depths run.
int SearchRegionKingStep(TChessboard& node, const KingRegionEntry* entry, TSeaSnakeRecord& record,
    TRegionStepFinder find);
