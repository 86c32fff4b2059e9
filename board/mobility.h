#pragma once
// Piece mobility tests: can one given piece move at all, and has a black slider room for more
// than a single step. Pure functions of the node.

#include "board/chessboard.h"

bool CanBlackPieceMove(TChessboard& board, int file, int rank);
// As CanBlackPieceMove, but a bishop, rook or queen needs room for a second square.
bool HasBlackPieceRoomToMove(TChessboard& board, int file, int rank);
bool CanBlackKnightMove(const TChessboard& board, int file, int rank);
// The black pawn on `square` can push one square, capture a white piece or take en passant
// without leaving a pin toward its king; the double step and Black's check are not considered.
bool CanBlackPawnMove(const TChessboard& board, Square square);
bool CanWhiteKnightMove(const TChessboard& board, int file, int rank);
// Some unpinned black knight stands a knight's jump from the square.
bool CanBlackKnightReach(const TChessboard& board, int file, int rank);
// A neighbour square on the board holds no black piece (no pins, no checks).
bool CanBlackQueenStepQuick(const TChessboard& board, int file, int rank);

bool HasBlackRookRoomToMove(const TChessboard& board, int file, int rank);
bool HasBlackBishopRoomToMove(const TChessboard& board, int file, int rank);
bool HasBlackQueenRoomToMove(const TChessboard& board, int file, int rank);

// After a first step from (file, rank) to (stepFile, stepRank): another first step, or a
// continuation from the step square (which may turn a corner), exists.
bool HasBlackRookSecondSquare(const TChessboard& board, int file, int rank, int stepFile, int stepRank);
bool HasBlackBishopSecondSquare(const TChessboard& board, int file, int rank, int stepFile, int stepRank);
bool HasBlackQueenSecondSquare(const TChessboard& board, int file, int rank, int stepFile, int stepRank);
