#pragma once
// Black mobility after a White pass: with White to move, White passes on a copy of the node in
// the thread's next node slot and Black is asked there; with Black to move, on the node itself.
// After a pass made while White was in check, the checking black piece always counts.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

struct TChessboard;

// 1 when a black bishop, rook, queen or knight has a legal move, else 0.
uint8_t HasBlackFigureLegalMove(TChessboard& node);
// True when a black man other than the king (pawns included) has a legal move.
bool HasBlackNonKingLegalMove(TChessboard& node);

// How many black pieces can move, after a White pass when White is to move.

// With White to move White passes first (in the next node slot, even in check). Then the black
// pieces with a legal move are counted; after a pass made while White was in check the checking
// piece counts at once. Squares of counted pieces are appended to `list` when given.
uint8_t CountMobileBlackPieces(TChessboard& node, TSquareList64* list = nullptr);
// With White to move after a White pass: some black piece other than a pawn (the king included)
// has a legal move.
bool HasBlackNonPawnLegalMove(TChessboard& node);
