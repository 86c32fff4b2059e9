#pragma once
// Promotion-race searches for the move ordering: does White win material by force with its
// moves limited to the promotion area and safe captures of black officers, and does every
// black move onto a square let White promote?
//
// Balances and values are those of the material searches (pawn 1, knight and bishop 3, rook 5,
// queen 9; a promotion earns the new piece's value less 1). The race is won with a balance of 4.
// The node is unchanged; the slots below it are overwritten.

#include <cstdint>

#include "board/chessboard.h"

// White to move with `halfMoves` odd (Black to move: even). With `out` (room for kMaxMoves
// moves): the number of winning White moves written, and no early answers; without: 1 or 0.
uint8_t CollectWhiteMovesWinningRace(TChessboard& node, uint8_t halfMoves, TMove* out, int16_t balance);

// Black to move: no black move lands on `square`, or White answers every one that does by a
// promotion, a sixth-rank pawn run or an unstoppable pawn.
bool DoAllBlackMovesToSquareAllowPromotion(TChessboard& node, Square square);
