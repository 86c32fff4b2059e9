#pragma once
// King-box pattern tests: the squares around the black king and the lines beyond them.

#include <cstdint>

#include "board/chessboard.h"

// The flight list holds a corner and next-to-corner edge squares that close it off.
bool IsCornerFlightPattern(const uint8_t* squares, uint8_t count);
// The file (rank) through the black king's rank (file) is seen by a white rook or queen;
// false for a line off the board.
bool IsFileCoveredByWhiteRookOrQueen(const TChessboard& board, int file);
bool IsRankCoveredByWhiteRookOrQueen(const TChessboard& board, int rank);
// A black piece other than a pawn can move next to its king onto a square without a black piece.
bool CanBlackOfficerReachKingBox(const TChessboard& board);
// Free squares at king distance two from the black king, counted up to 3.
uint8_t CountFreeSquaresTwoFromBlackKingUpTo3(const TChessboard& board);
// With the black king lifted: the free squares around (file, rank) less half the edge ones.
uint8_t CountFreeSquaresAroundEdgeHalf(TChessboard& board, int file, int rank);
