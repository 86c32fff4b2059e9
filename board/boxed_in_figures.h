#pragma once
// Boxed-in white figures: white pieces whose every first step is blocked by their own men.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Every first step of the white piece on `square` is blocked by a white man: every jump of a
// knight; the side squares and the squares above and below of a rook or queen (on the first rank
// only the square above); the diagonal neighbours of a bishop or queen, where an edge neighbour
// next to the black king that White would not cover once the piece moved counts as blocked.
// Pawns and the king: true. With `kingBlocks` the white king counts as a blocker too.
bool IsWhitePieceConfined(TChessboard& node, Square square, bool kingBlocks);

// Boxed in: the white king does not count as a blocker.
inline bool IsWhitePieceBoxedIn(TChessboard& node, Square square) { return IsWhitePieceConfined(node, square, false); }
// Walled in: the white king counts as a blocker.
inline bool IsWhitePieceWalledIn(TChessboard& node, Square square) { return IsWhitePieceConfined(node, square, true); }

// A white attacker of the square other than king and pawn (pinned attackers and those behind
// another left out) is boxed in.
bool IsSquareAttackedByBoxedInWhiteFigure(TChessboard& node, int file, int rank);

// The white pawn diagonally below (file, rank), left one first, that is not in `listed`;
// kNoSquare when none or on the first rank.
Square FindUnlistedWhitePawnAttacker(const TChessboard& node, int file, int rank, const TSquareList& listed);
