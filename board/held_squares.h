#pragma once
// Blockade tests of single squares: does Black hold a square against White.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Black holds (file, rank): two or more black men that are in neither `held` nor `excluded`
// reach it; or no white attacker other than the king can come there (an attacker in `held`
// stays out only when its flanks are not held). A white attacker that can come there is added
// to `whiteOut` and the answer is false.
bool IsSquareHeldAgainstWhite(const TChessboard& node, int file, int rank, const TSquareList& held,
    TSquareList& whiteOut, const TSquareList& excluded);

// The squares beside the white line piece on `piece`, across its line of movement to `target`,
// are covered for it: for a rook moving along a rank the squares below and above, along a file
// those left and right; for a bishop the two diagonal neighbours across its diagonal. Other
// pieces: false.
bool AreFlanksOfWhiteLinePieceHeld(const TChessboard& node, Square piece, Square target);

// The white line piece on `piece` pins the black man on `pinned` to the black king, and the man
// could otherwise move along a line the pin forbids.
bool DoesWhiteLinePiecePinBlackPiece(const TChessboard& node, Square pinned, Square piece);

// Black holds `square` against White's cheapest usable capturer towards `target`: true when White
// has none, or when Black defends the square twice, or once by a man other than the one on the
// target. The chosen capturer's entry goes to `capturer` (255 when none). When it is a pawn, or
// Black has no defender, its square is added to `list` and the answer is false.
bool IsSquareHeldAgainstWhiteCapture(const TChessboard& node, Square square, Square target, uint8_t& capturer,
    TSquareList& list);
