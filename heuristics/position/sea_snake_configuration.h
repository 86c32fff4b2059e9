#pragma once
// The sea-snake configuration found again in later positions of the search.

#include <cstdint>

#include "board/chessboard.h"
#include "search/probes/sea_snake.h"

// The present square of the snake piece of `record` (squares[0] its square A, squares[1] its
// second square B, pieceCode its code C): A or B when it holds C; otherwise a neighbour of B
// holding C that the piece could have reached from A's side (a diagonal neighbour on A's file or
// rank for a piece with the bishop's move, an orthogonal neighbour off A's file and rank for a
// piece with the rook's move), the first in file-then-rank order. 255 when there is none.
Square LocateSeaSnakePiece(const TChessboard& node, const TSeaSnakeRecord& record);
