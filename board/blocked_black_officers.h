#pragma once
// Black officers shut in by their own men.

#include "board/chessboard.h"
#include "board/moves.h"

// Every on-board square round the black queen on (file, rank) holds a black piece (the black king
// only with `kingCounts`); the square is added to `visited`. With `recurse` a neighbouring queen
// is followed through its own trap test.
// stand-in: #75 the recursion through the trapped-queen test is not built yet; `recurse` is ignored
// and `secondVisited` unused.
bool IsBlackQueenBlocked(const TChessboard& board, int file, int rank, TSquareList& visited, TSquareList& secondVisited,
    bool kingCounts, bool recurse);

// The boxed black bishop, rook or queen on `square` can be freed by a neighbouring black piece
// moving away.
// stand-in: #75 the freeing test is not built yet; no boxed piece is found to be freeable.
bool CanBoxedBlackPieceBeFreed(const TChessboard& board, Square square);
