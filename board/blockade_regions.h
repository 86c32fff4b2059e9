#pragma once
// Blockade region analyses: which capturer of a marked attacker list White would use.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Black holds (file, rank) against White's cheapest capture: White has no capturer there that is
// not pinned and not in `accounted`; or, when that capturer is a pawn standing alone next to the
// black king, or a piece, Black reaches the square with two pieces, or with one other than the
// piece on (ownFile, ownRank).
bool IsSquareHeldByBlack(const TChessboard& board, int file, int rank, int ownFile, int ownRank,
    const TSquareList& accounted);

// Floods along files and ranks from (file, rank), adding every square Black holds to `region`:
// false as soon as file walks reach a second file, rank walks a second rank, or one line adds
// more squares than a narrow cross allows.
bool FloodLinesFromSquare(const TChessboard& board, int file, int rank, TSquareList& region,
    const TSquareList& accounted);

// Can White come along the rank or the file of (file, rank)? The four directions are walked
// (towards file a, towards h, down, up): a black man ends a direction; an empty square next to
// the centre (centreFile, centreRank) is passed over; a white rook or queen answers true; any
// other square is put to IsSquareHeldAgainstWhiteCapture towards the centre (scratch byte and
// `list` as its out arguments), whose true answers true; a white man then ends the direction.
bool AreSquareLinesOpenToWhite(const TChessboard& board, int file, int rank, int centreFile, int centreRank,
    uint8_t& scratch, TSquareList& list);

// Adds (file, rank) to `region` and tests its four orthogonal neighbours (down, up, left, right):
// false when the square's lines are open to White, when a neighbouring white man is held against
// White (IsSquareHeldAgainstWhite with held, whiteOut and excluded), or when an empty neighbour
// that Black holds (it joins the region) has lines open to White. `held` also lists the squares
// already accounted for.
bool ExtendRegionFromSquare(TChessboard& board, int file, int rank, TSquareList& region, const TSquareList& held,
    TSquareList& whiteOut, const TSquareList& excluded);

// Walks down the file below (file, rank) and decides whether white pawns hold it: the side files
// at each rank, left then right, then the file square itself. Holding pawns are added to
// `holding`; `accounted` lists squares already used.
bool FindWhitePawnBlockBelow(TChessboard& board, int file, int rank, const TSquareList& accounted,
    TSquareList& holding);
