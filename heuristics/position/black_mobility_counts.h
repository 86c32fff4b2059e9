#pragma once
// How many black pieces can move, after a White pass when White is to move.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// With White to move White passes first (in the next node slot, even in check). Then the black
// pieces with a legal move are counted; after a pass made while White was in check the checking
// piece counts at once. Squares of counted pieces are appended to `list` when given.
uint8_t CountMobileBlackPieces(TChessboard& node, TSquareList64* list = nullptr);
