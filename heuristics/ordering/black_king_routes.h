#pragma once
// The black king's way: approaching a square, leaving its band, and its routes to the black
// pawns with the white king's steps that spoil them.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

uint8_t CanBlackKingApproachSquare(TChessboard& node, Square square);
uint8_t CanBlackKingLeaveBand(TChessboard& node);
// 0, 1 or 255 by the black king's routes to the listed black pawns; `path` (64 bytes) gets each
// route found when given.
uint8_t RateBlackKingPawnRoutesWithPath(TChessboard& node, const TSquareList& list, uint8_t* path);
inline uint8_t RateBlackKingPawnRoutes(TChessboard& node, const TSquareList& list)
{
    return RateBlackKingPawnRoutesWithPath(node, list, nullptr);
}
// The white king, two king steps from the black king's next square path[1], steps to a common
// neighbour of the two that Black does not attack (the black king standing on path[0]), after which
// RateBlackKingPawnRoutes of `list` is not 0. The node is put back as it was.
uint8_t DoesWhiteKingStepSpoilBlackRoute(TChessboard& node, const TSquareList& list, const uint8_t* path);
