#include "heuristics/sea_snake_piece.h"

// stand-in: no piece is traced, so none is found.
Square LocateSeaSnakePiece(const TChessboard&, const TSeaSnakeRecord&) { return kNoSquare; }
