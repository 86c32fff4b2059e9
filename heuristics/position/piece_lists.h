#pragma once
// Lists of white pieces that the move ordering asks for.

#include <cstdint>

#include "board/moves.h"

struct TChessboard;

// stand-in: #72 appends the white rooks, bishops and knights pinned against the white king;
// nothing is appended.
void ListPinnedWhiteFigures(const TChessboard& node, TSquareList& list);

// stand-in: #72 counts the white officers without a way out and writes their squares to
// `squares` when given; none is found.
uint8_t ListTrappedWhiteFigures(const TChessboard& node, uint8_t* squares = nullptr);
// stand-in: #72 the diagonal moves of the piece on `square`: along each diagonal the empty squares
// up to the first occupied one, which counts too when it holds a black piece; a plain walk.
uint8_t CountWhiteDiagonalMoves(const TChessboard& node, Square square);
// stand-in: #72 lists the black pawns with a white pawn below them that would run free without
// them; the list is only cleared.
void ListBlackPawnsBlockingFreeWhitePawn(const TChessboard& node, TSquareList& list);
// stand-in: #72 finds the one black piece guarding a seventh-rank pawn's promotion square (0 when
// no black piece but the king reaches it, 255 when none qualifies); answers 255.
uint8_t FindSingleBlockerOfWhitePawns(const TChessboard& node);
