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

// The deep tests: the black queen, rook or bishop on (file, rank) has no escape (true). The queen
// extends `visited`; the rook and bishop set `counter` to the safe squares seen; `whiteList`
// collects the white pieces met.
// stand-in: #75 the deep tests are not built yet; no figure is found hemmed in.
bool IsBlackQueenHemmedIn(const TChessboard& board, int file, int rank, TSquareList& visited, TSquareList& whiteList);
// (The neighbour test IsBlackRookHemmedIn(node, file, rank) of the blocked-figure search is another
// routine: heuristics/position/blocked_black_figures.h.)
bool IsBlackRookHemmedIn(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList);
bool IsBlackBishopHemmedIn(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList,
    bool capture);
// Every knight jump from (file, rank) on the board lands on a black piece; the black king counts
// only with `kingCounts`.
// stand-in: #75 the knight test is not built yet; no knight is found blocked.
bool IsBlackKnightBlocked(const TChessboard& board, int file, int rank, bool kingCounts);

// The trap tests of the blocked counts: the deep tests with fresh lists.
inline bool IsBlackQueenTrapped(const TChessboard& board, int file, int rank)
{
    TSquareList visited, whiteList;
    return IsBlackQueenHemmedIn(board, file, rank, visited, whiteList);
}
inline bool IsBlackRookTrapped(const TChessboard& board, int file, int rank)
{
    uint8_t counter = 0;
    TSquareList whiteList;
    return IsBlackRookHemmedIn(board, file, rank, counter, whiteList);
}
inline bool IsBlackBishopTrapped(const TChessboard& board, int file, int rank)
{
    uint8_t counter = 0;
    TSquareList whiteList;
    return IsBlackBishopHemmedIn(board, file, rank, counter, whiteList, true);
}

// The black figure on `square` is guarded, from a neighbouring square, by a figure flagged in
// `marked` (64 flags) that is worth at least as much.
// stand-in: #75 the guard test is not built yet; no figure is found guarded.
bool HasAdjacentEqualOrStrongerGuard(const TChessboard& board, Square square, const uint8_t* marked);
// The black knight on (file, rank) has no safe move.
// stand-in: #75 the knight test is not built yet; no knight is found stuck.
bool IsBlackKnightStuck(TChessboard& board, int file, int rank, uint8_t flag);
// Removes from the `count` squares the listed black knight farthest from the black king (the first
// of equals); the new count.
// stand-in: #75 the removal is not built yet; the list is left as it is.
uint8_t RemoveFarthestBlackKnight(const TChessboard& board, uint8_t* squares, uint8_t count);
