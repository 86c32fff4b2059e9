#pragma once
// Every move of one side, as the probes and searches that try them all need it.

#include "board/chessboard.h"

// Room for every pseudo-legal move of one side, with a queen's worth to spare.
constexpr int kMaxSideMoves = 320;

// The check evasions when the side's king is in check, otherwise the moves of each of its men
// from a1 upward. Pseudo-legal as the generators are; returns the number written.
template <bool White>
int GenerateSideMoves(const TChessboard& board, TMove (&out)[kMaxSideMoves]);

inline int GenerateAllWhiteMoves(const TChessboard& board, TMove (&out)[kMaxSideMoves])
{
    return GenerateSideMoves<true>(board, out);
}
inline int GenerateAllBlackMoves(const TChessboard& board, TMove (&out)[kMaxSideMoves])
{
    return GenerateSideMoves<false>(board, out);
}
