#pragma once
// Lists of white pieces and of the pawns on the promotion path that the move ordering asks for.
// Every routine leaves the node as it found it.

#include <cstdint>

#include "board/moves.h"

struct TChessboard;

// Appends the squares of the white rooks, bishops and knights pinned against the white king
// (rooks, then bishops, then knights from the kept officer squares, else in square order).
// Squares already listed are not added again; the count is not reset.
void ListPinnedWhiteFigures(const TChessboard& node, TSquareList& list);
// The white bishops, rooks, queens and knights without a way out, in square order; their squares
// go to `squares` when given.
uint8_t ListTrappedWhiteFigures(TChessboard& node, uint8_t* squares = nullptr);
// The moves of a bishop on `square` along its four diagonals: the empty squares up to the first
// piece, and that square too when a black piece stands on it.
int CountWhiteDiagonalMoves(const TChessboard& node, Square square);
// Clears the list, then lists the black pawns (a3 to h8) Black does not defend that stand right
// above a white pawn (or two above it, the square between empty) which would run free without
// them.
void ListBlackPawnsBlockingFreeWhitePawn(TChessboard& node, TSquareList& list);
// Over the seventh-rank white pawns that may push onto an empty promotion square: 0 when no black
// piece but the king reaches a promotion square; else the last lone black guard that the black
// king does not shield and Black does not defend; 255 when none.
uint8_t FindSingleBlockerOfWhitePawns(const TChessboard& node);
