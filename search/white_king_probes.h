#pragma once
// Probes that put the white king on a square and ask whether White still forces mate.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "board/sea_snake.h"

// Mode 0: true when, with the white king put on (file, rank) and Black to move, every black reply
// that is examined is answered. A non-zero mode returns false and reports success through
// `outFlag` (set to 1) instead. The node is the same afterwards.
bool ProbeWithWhiteKingOn(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record, TSquareList* kingSquares,
    uint8_t mode, uint8_t* outFlag);

// True when the white king could take its place on (file, rank) for the configuration and White
// then forces mate (ProbeWithWhiteKingOn); `reached`, when given, reports the route through a
// square guarded only by black pawns. The node is the same afterwards.
bool ProbeWhiteKingRouteRung2(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t* reached);
