#pragma once
// Checking-move generators and the line-leaving generators behind discovered checks.
//
// The checking-move generators list every move that gives check, direct or discovered, and
// nothing else; legality otherwise is left to the callers. Squares are visited a1 to h8, and
// each piece's direct checks come before its discovered ones.

#include <cstdint>

#include "board/chessboard.h"

uint8_t GenerateWhiteCheckingMoves(const TChessboard& board, TMove* out);
// The black twin; a black move that checks both ways is listed twice.
uint8_t GenerateBlackCheckingMoves(const TChessboard& board, TMove* out);
// The checking moves of the one piece on `square` (direct, then discovered).
uint8_t GenerateWhiteCheckingMovesFrom(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateBlackCheckingMovesFrom(const TChessboard& board, Square square, TMove* out);

// Moves of a king or pawn that stands between the enemy king and a line piece of its own side
// and that leave that line. The caller has established the line situation.
uint8_t GenerateWhiteKingDiscoveryMoves(const TChessboard& board, int file, int rank, TMove* out);
uint8_t GenerateWhitePawnDiscoveryMoves(const TChessboard& board, int file, int rank, TMove* out);
uint8_t GenerateBlackKingDiscoveryMoves(const TChessboard& board, int file, int rank, TMove* out);
uint8_t GenerateBlackPawnDiscoveryMoves(const TChessboard& board, int file, int rank, TMove* out);
