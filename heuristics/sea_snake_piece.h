#pragma once
// Where the sea-snake piece stands now.

#include "board/sea_snake.h"

// The present square of the piece the record names: one of its two squares, or a square next to
// the second one along the piece's own lines; 255 when it is not found.
// stand-in: the piece is not traced yet; it is never found.
Square LocateSeaSnakePiece(const TChessboard& node, const TSeaSnakeRecord& record);
