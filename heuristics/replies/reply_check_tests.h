#pragma once
// The white king in check after a Black reply, and the line piece a move uncovers. White is to
// move. Nothing is allocated; pieces lifted for a single test are put back, so the node is as it
// was afterwards.

#include <cstdint>

#include "board/chessboard.h"

// White, in check, has an answer: a king flight, the capture of a single checker by a piece free
// to take it, an interposition, or an en-passant capture of a checking pawn.
bool CanWhiteEscapeCheck(TChessboard& node);
// The squares next to the white king that hold no white piece and that Black does not attack
// with the king lifted.
uint8_t CountWhiteKingFreeSquares(TChessboard& node);
// The white officer behind the white king on the checking line that the checker would win, or
// kNoSquare. In double check the last move's piece is the checker.
Square FindSkeweredWhitePiece(const TChessboard& node);
// A white piece can step between the king and its checker. Only for a single check by a line
// piece.
bool CanWhiteInterposeCheck(const TChessboard& node);

// The line piece of the last mover's side that the last move uncovered toward (file, rank),
// looking from that square through the move's from-square: its square when another piece of its
// side guards it (the piece on the square taken out of the way), or when it stands next to its
// own king with at most one enemy attacker; kNoSquare otherwise. The square must differ from the
// from-square and share a line with it.
Square TestDiscoveredAttackOnSquare(TChessboard& node, int file, int rank);
