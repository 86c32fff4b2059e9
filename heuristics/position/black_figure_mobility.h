#pragma once
// How freely the black figures move: the free directions of a black rook or queen, the cheapest
// white piece taking on a square, the listed blocked figures bearing on a square, and the free
// black figures of the strongest kind.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The code of the least valuable white piece that can take on the square; 0 when none.
PieceCode CheapestPieceReaching(const TChessboard& node, int file, int rank);

// The directions in which the black rook (queen) on `square` gets out: a safe neighbour with a
// way on, a capture, or a walk beyond the neighbour to a square it keeps. The piece is lifted for
// the attack tests and put back.
uint8_t CountFreeBlackRookDirections(TChessboard& node, Square square);
uint8_t CountFreeBlackQueenDirections(TChessboard& node, Square square);
// The inner counts from a neighbour N of the piece's square, the direction (excludedFileStep,
// excludedRankStep) back to the piece skipped (the queen also skips the direction straight away
// from it). N is emptied for the attack tests and put back.
uint8_t CountFreeRookDirectionsFrom(TChessboard& node, Square square, int excludedFileStep, int excludedRankStep);
uint8_t CountFreeQueenDirectionsFrom(TChessboard& node, Square square, int excludedFileStep, int excludedRankStep);

// With SH_DONTLETFIGUREUNBLOCK: the total value of the figures of the blocked-figure list that
// stand next to the square and attack it; 0 otherwise.
int8_t SumBlockedFiguresAttackingSquare(const TChessboard& node, Square square);

// The black figures not found hemmed in, of the strongest kind Black has free: the queens;
// without one the rooks; without those the bishops, then the knights not boxed in. Answers
// their number.
uint8_t ListFreeBlackFiguresOfStrongestKind(TChessboard& node, TSquareList64& list);
