#pragma once
// A small AND-OR search of the final ordering pass: can one white piece catch a dangerous black
// pawn within a few half-moves, whatever Black does. Moves are tried on the thread's child slots
// only, so the node is as it was afterwards; every buffer lives on the stack.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The white piece on `piece` takes the black pawn on `target` (or, a white pawn, blocks it) within
// `halfMoves` half-moves. With White to move only that piece's moves are tried; with Black to move
// every legal reply must still leave the catch, the pawn followed when it advances. `halfMoves` is
// at least 1 and odd exactly when White is to move (asserted); the node needs analysis data.
bool CanWhitePieceCatchPawn(TChessboard& node, Square target, Square piece, uint8_t halfMoves);

// Exactly two of the listed squares hold black pawns, and White catches both: the king one within
// two king steps, the first white officer the other.
bool CanWhiteCatchTwoBlackPawns(TChessboard& node, const TSquareList& list);
