#pragma once
// King-route tests: common neighbours of squares two king steps apart and the detour test of
// the depth-first king routes.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Fills `list` (count first set to 0) with the squares next to both a and b, which must stand
// exactly two king steps apart. Order: files and ranks two apart, the square between; files two
// apart and ranks one apart, the middle file on a's rank, then on b's; files two apart on one
// rank, the middle file one rank up (when on the board), on the rank, one rank down (when on the
// board); ranks two apart and files one apart, the middle rank on a's file, then on b's; ranks two
// apart on one file, the middle rank one file left (when on the board), on the file, one right.
void ListCommonNeighbours(Square a, Square b, TSquareList& list);
// Every square next to both (file1, rank1) and (file2, rank2), two king steps apart, is reached by
// a white piece or the white king (pinned pieces counting); true when there is no such square.
bool IsKingPassCoveredByWhite(const TChessboard& node, int file1, int rank1, int file2, int rank2);

// The detour test of a king route standing on the `count` listed squares in walking order: true
// when one of them is next to `square`, or, other than the last, two king steps from it with a
// common neighbour that is free (no piece of the king's side on it and not attacked by the other
// side; the king is not lifted). With `attackCache` (64 entries, 255 unknown, else 0 or 1 for
// attacked) a known entry answers the attack test and an unknown one is filled from it.
template <bool White>
bool CanKingReachFromSquares(const TChessboard& board, const uint8_t* squares, uint8_t count, Square square,
    uint8_t* attackCache = nullptr);

inline bool CanWhiteKingReachFromSquares(const TChessboard& board, const uint8_t* squares, uint8_t count, Square square)
{
    return CanKingReachFromSquares<true>(board, squares, count, square);
}
