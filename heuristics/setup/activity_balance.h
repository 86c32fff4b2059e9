#pragma once
// The activity balance of the two sides and the forced-exchange line: how much room each side's
// pieces have and how close they come to the black king, and a short forced line in which White
// wins a trapped black figure and Black has exactly one safe recapture.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Reach of a line piece of one side standing on (file, rank): each square along its lines up to
// and including the first occupied one scores 1 unless it holds a piece of that side, and 1 more
// when it is next to the black king. Rook lines run along the rank, then the file.
template <bool White, bool Diagonal>
uint16_t CountLineReach(const TChessboard& node, int file, int rank);
inline uint16_t CountWhiteRookLineReach(const TChessboard& node, int file, int rank)
{
    return CountLineReach<true, false>(node, file, rank);
}
inline uint16_t CountWhiteBishopLineReach(const TChessboard& node, int file, int rank)
{
    return CountLineReach<true, true>(node, file, rank);
}
inline uint16_t CountBlackRookLineReach(const TChessboard& node, int file, int rank)
{
    return CountLineReach<false, false>(node, file, rank);
}
inline uint16_t CountBlackBishopLineReach(const TChessboard& node, int file, int rank)
{
    return CountLineReach<false, true>(node, file, rank);
}

// White's activity: the line reaches of its bishops, rooks and queens, its knights' jumps, its
// king's nearness to the black king and its pawns around the black king.
uint16_t ScoreWhiteActivity(const TChessboard& node);
// Black's activity: the reaches of its pieces and its king's flights, none for a king on the
// eighth rank with a white pawn in front of it.
uint16_t ScoreBlackActivity(TChessboard& node);
// White's pieces dominate: three heavy pieces against none, or White's activity well above
// Black's.
bool IsWhiteActivityDominant(TChessboard& node);

// The position after White takes the one trapped black figure with its only attacker and Black
// takes back on the one white figure it can safely take: a slot two half-moves below the node,
// valid until the thread's slots are written again. Null when there is no such line. The node's
// set and key are the same afterwards.
TChessboard* FindForcedExchangeLine(TChessboard& node);
// The black king's flights, lifted, after the forced exchange; 255 without one.
uint8_t CountFlightsAfterForcedExchange(TChessboard& node);
// The black figures White can win: attacked, and lost where they stand and on every square they
// can go to. Answers their number.
uint8_t ListTrappedBlackFigure(TChessboard& node, TSquareList64& list);
