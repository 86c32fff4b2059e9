#pragma once
// Blockade region analyses: which capturer of a marked attacker list White would use.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The entry of the cheapest usable capturer among `count` marked entries (square + 64 for a
// piece pinned to its king, + 128 for one standing behind another attacker): battery entries
// are skipped, a pinned entry counts only when `target` lies on its pin line. Values king 10,
// pawn 1, bishop 3, rook 5, queen 9, knight 3; the first wins ties. The entry is returned as
// stored; 255 when none is usable.
uint8_t FindCheapestCapturer(const TChessboard& board, uint8_t count, const uint8_t* entries, Square target);

// Black holds (file, rank) against White's cheapest capture: White has no capturer there that is
// not pinned and not in `accounted`; or, when that capturer is a pawn standing alone next to the
// black king, or a piece, Black reaches the square with two pieces, or with one other than the
// piece on (ownFile, ownRank).
bool IsSquareHeldByBlack(const TChessboard& board, int file, int rank, int ownFile, int ownRank, const TSquareList& accounted);

// Floods along files and ranks from (file, rank), adding every square Black holds to `region`:
// false as soon as file walks reach a second file, rank walks a second rank, or one line adds
// more squares than a narrow cross allows.
bool FloodLinesFromSquare(const TChessboard& board, int file, int rank, TSquareList& region, const TSquareList& accounted);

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
bool FindWhitePawnBlockBelow(TChessboard& board, int file, int rank, const TSquareList& accounted, TSquareList& holding);
