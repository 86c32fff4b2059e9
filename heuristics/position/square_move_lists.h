#pragma once
// Moves onto one square and the opening of one line: capture lists, line clearances, the white
// queen's safe checking capture and the knight moves that check the white king. None of them
// changes the node for longer than a call.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// With the white piece on `piece` lifted: the black king stands next to (file, rank) and White
// does not defend it, or another black piece can capture there.
bool CanBlackRecaptureOn(TChessboard& node, int file, int rank, Square piece);

// Captures onto `square` by the side's pieces other than the king, each dropped when pinned; none
// when the side is in check and `square` is not the checker's. A pawn capture onto the last rank
// is written once, as a knight promotion. Returns the number written.
template <bool White>
uint8_t CollectCapturesOnto(const TChessboard& node, Square square, TMove* out);
inline uint8_t CollectWhiteCapturesOnto(const TChessboard& node, Square square, TMove* out)
{
    return CollectCapturesOnto<true>(node, square, out);
}
inline uint8_t CollectBlackCapturesOnto(const TChessboard& node, Square square, TMove* out)
{
    return CollectCapturesOnto<false>(node, square, out);
}

// Black's moves that land on `square`, without pin tests and without a test of the king's target:
// in double check, or in check when the square neither holds the checker nor lies between it and
// the black king, only the king's step. Order: knights, the diagonals, the rank and file, pawns
// (promotions as queen, rook, bishop, knight), the king. Returns the number written.
uint8_t ListBlackMovesOnto(const TChessboard& node, Square square, TMove* out);
// White's pieces and king that can take on `square` (the king first, pinned pieces left out);
// in check, unless `square` holds the checker, only the king when it may take there. A pawn
// capture onto the last rank is written once, as a knight promotion. Returns the number written.
uint8_t CollectWhiteRecapturesOnto(TChessboard& node, Square square, TMove* out);
// For the square `vacated`, the white line pieces that now see through it a black piece other than
// a pawn that is worth more than they are, or that Black cannot take back (and not next to the
// black king): the targets to `targets`, the line pieces to `sliders`, in the same order; under
// SH_SWEEPINGWHITEROOK only rooks. Returns the number of pairs (at most 8).
uint8_t CollectWhiteSliderGainsThroughSquare(const TChessboard& node, Square vacated, uint8_t* targets,
    uint8_t* sliders);
// A white line piece is blocked from `square` by exactly one white piece that can step off the
// line.
bool CanWhiteDiscoverLineToSquare(TChessboard& node, Square square);
// The line from (fileA, rankA) to (fileB, rankB) is open, or its single obstruction can go: a
// black piece Black does not defend (and not next to its king unless White attacks it), the white
// king, or a white piece that may leave the line. False for squares on no common line.
bool CanLineBetweenSquaresBeCleared(const TChessboard& node, int fileA, int rankA, int fileB, int rankB);
// The square of a black piece, first on a line from the black king, that the white queen (the
// kept square) can take without a recapture; in single check, the checker when the queen takes
// it from a line of the black king. 255 when none.
Square FindSafeQueenCheckingCapture(TChessboard& node);
// The same with every white queen found by a board scan.
Square FindSafeQueenCheckingCaptureScan(TChessboard& node);
// Knight moves from (file, rank) onto squares without a black piece a knight jump from the white
// king. Returns the number written.
uint8_t CollectKnightMovesCheckingWhiteKing(const TChessboard& node, int file, int rank, TMove* out);
