#pragma once
// Check evasions, the interposer finders and the legal-reply test.
//
// The evasion generators are pseudo-legal like the piece generators: king steps (attacked or
// not), captures of the checker, interpositions and the en-passant capture of a checking pawn,
// without pin or king-safety tests. BlackHasLegalMove is exact and stops at the first legal reply.

#include <cstdint>

#include "board/chessboard.h"
#include "board/entering.h"

uint8_t GenerateWhiteCheckEvasions(const TChessboard& board, TMove* out);
uint8_t GenerateBlackCheckEvasions(const TChessboard& board, TMove* out);

// The pieces other than the king that can move onto the square, pins ignored.
inline uint8_t FindWhiteInterposers(const TChessboard& board, int file, int rank, TFileRank* out)
{
    return EnteringPieces<true, EnteringIgnorePins>(board, file, rank, out);
}
inline uint8_t FindBlackInterposers(const TChessboard& board, int file, int rank, TFileRank* out)
{
    return EnteringPieces<false, EnteringIgnorePins>(board, file, rank, out);
}

// Black, in check, has a legal reply; false is checkmate. Only for nodes with Black in check.
bool BlackHasLegalMove(TChessboard& board);

// Legal moves of the black pawn on the square (a promotion counts 4, en passant not counted).
uint8_t CountBlackPawnMovesFrom(const TChessboard& board, int file, int rank);
// Legal black pawn moves in the position.
uint8_t CountBlackPawnMoves(TChessboard& board);
