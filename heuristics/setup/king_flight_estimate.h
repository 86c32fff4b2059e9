#pragma once
// A quick count of the black king's flights, read from the position without making a move.
// Meant for positions where White has no queen, at most one rook, bishop or knight, kept
// officer squares, no pawn on the seventh rank, and the black king off every edge and not in
// check; elsewhere the count is some number 0-8 and no square off the board is read.

#include <cstdint>

#include "board/chessboard.h"

// The neighbours of the black king that hold no black man and that no white king, rook,
// bishop, knight or pawn attacks (the black king standing where it is). With two flights,
// `onOneDiagonal` tells whether they lie on one diagonal; with three, `inOneRank` whether they
// lie on the rank above or all on the rank below the king. Each flag is written only then.
uint8_t EstimateBlackKingFlights(const TChessboard& board, uint8_t& onOneDiagonal, uint8_t& inOneRank);
