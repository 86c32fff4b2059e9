#pragma once
// The pawns' ways: the file below a square, passed black pawns, a contested promotion square,
// the last move clearing a white pawn's path and a promotion after a white king move.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

uint8_t IsFileEmptyBelow(const TChessboard& node, Square square);
uint8_t IsFileBelowAttackedByWhite(TChessboard& node, Square square);
// Appends to `target` the squares of `source` that hold a black pawn (in source order), then the
// other black pawns (square order) without a white pawn below them on their own or a neighbouring
// file; squares already in `target` are not added again, nor any once it is full.
void AppendListedAndPassedBlackPawns(const TChessboard& node, const TSquareList& source, TSquareList& target);
// The empty promotion square in front of a white pawn that no other white piece guards is
// reached by exactly one black piece or the king.
uint8_t IsPromotionSquareContested(TChessboard& node, Square square);
// White's last move took away what stopped a white pawn: on the pawn's way up in the parent every
// black piece, white pawn, black pawn beside the way and single black guard stood on the move's
// target square (and some did), no square had two black guards, and a pawn that moved itself
// has a free, unguarded way now. Needs a parent; 0 at the root.
uint8_t DidLastMoveClearWhitePawnPath(const TChessboard& node);
// After a white king move to the seventh or eighth rank: a white pawn on the seventh rank on a file
// next to the king's, its promotion square free of white pieces and with no black piece beside
// it, whose promotion Black cannot stop: a black piece on the square undefended and no black move
// attacking it, or an empty square reached by exactly one black piece (or the king) and no other
// black move attacking it. Pawns whose square the king stood next to already do not count.
bool CanWhitePawnPromoteAfterKingMove(TChessboard& node);
