#pragma once
// How free the black king is and how safe the white king is: flights after a move, a walk of
// the black king out of the net, the distance score of a square, listed low squares, a black
// knight with a check in hand, and whether Black survives a run of white checks.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The black king's flights (the king lifted) after `move` is made on a copy (White's move when
// White is to move, else Black's); 8 when it refutes at once. The move must be legal; a refused
// move answers 0 (no position to count in).
uint8_t CountBlackKingFlightsAfterMove(TChessboard& node, const TMove& move);
// From (file, rank) the black king finds, over `steps` steps onto squares White does not attack,
// a square with more than three flights. The king is not moved.
bool CanBlackKingEscapeInSteps(TChessboard& node, int steps, int file, int rank);
// The score of (file, rank) against the black king: 12 per rank above the king, 255 for the
// king's own square, 0 below or beside it on its file (and on the files next to a king on the
// seventh or eighth rank), else the file distance plus the larger of the file distance and the
// king's distance to the eighth rank.
uint8_t ScoreSquareAgainstBlackKing(const TChessboard& node, int file, int rank);
// The listed squares up to 16 whose square one rank lower is at most two king steps from the
// black king.
uint8_t CountListedLowSquaresNearBlackKing(const TChessboard& node, const TSquareList& list);
// A black knight forks the white king and `square`: it has a check that lands a knight's jump
// from the square, on a square White does not attack. The square must hold no knight and lie at
// an even distance of at most 6 (files plus ranks) from the white king, as every forked pair does.
bool CanBlackKnightHitSquare(TChessboard& node, Square square);
// Black avoids mate over `halfMoves` half-moves against White's checks: with one half-move,
// White has no safe check; then every white check Black cannot simply take must leave Black a
// reply that holds. Stalemate holds. Moves are made on copies; without the half-moves the node
// needs for its make-moves the answer is false.
bool DoesBlackHoldOut(TChessboard& node, int halfMoves);
// A square next to the white king that no white piece but the king covers (the king is lifted
// for the test, so its own reach does not count).
bool IsWhiteKingNeighbourUnattackedByWhite(TChessboard& node);
