#pragma once
// Mobility of the black figures and the list of blocked ones.

#include <cstdint>

#include "board/chessboard.h"

// stand-in: #75 the total value of the listed blocked figures next to the square that attack it;
// none is found (0).
int8_t SumBlockedFiguresAttackingSquare(const TChessboard& node, Square square);
// stand-in: #75 free directions of the black rook or queen on `square`. This body counts the
// neighbours along the piece's lines that are on the board, hold no black piece and that White
// does not attack with the piece lifted; the real count also looks past them.
uint8_t CountFreeBlackRookDirections(TChessboard& node, Square square);
uint8_t CountFreeBlackQueenDirections(TChessboard& node, Square square);
// stand-in: #66 the black officers that cannot move safely, at most 8 squares written to
// `squares`, with the root's counts of blocked figures; none is found (0) and nothing is written.
uint8_t FindBlockedBlackFigures(TChessboard& node, uint8_t* squares, uint8_t flag);
