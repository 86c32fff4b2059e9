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

// White's captures: those of each white man from a1 upward, as GenerateWhitePieceCaptures lists
// them (with White in check, a pawn's only where they resolve it). With `QuietPromotions` a pawn
// on the seventh rank gives all its moves, so that its promotions by a push are there too.
// Pseudo-legal; returns the number written.
template <bool QuietPromotions>
int GenerateWhiteCaptures(const TChessboard& board, TMove (&out)[kMaxSideMoves]);

inline int GenerateAllWhiteCaptures(const TChessboard& board, TMove (&out)[kMaxSideMoves])
{
    return GenerateWhiteCaptures<false>(board, out);
}
// The captures and the promotions: every White move that can gain material at once.
inline int GenerateWhiteGainingMoves(const TChessboard& board, TMove (&out)[kMaxSideMoves])
{
    return GenerateWhiteCaptures<true>(board, out);
}

// Moves that take a man or promote (en passant aside) to the front, the others after them; the
// order within each group is not kept. For searches that only ask whether some move succeeds.
int PutGainingMovesFirst(const TChessboard& board, TMove* moves, int count);
