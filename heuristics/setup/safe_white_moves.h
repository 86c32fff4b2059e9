#pragma once
// Safe White moves and the custom FindForcedMate relaxation of the set-up.
//
// A white piece has a safe move when it can take a valuable black piece at once or step to a
// square Black cannot win by exchange (values king 10, pawn 1, bishop 3, rook 5, queen 9,
// knight 3). The custom relaxation lets FindForcedMate widen its candidates by a count of its own
// in band positions with the kings close and in pawn races where White's promotion is not sure.

#include <cstdint>

#include "board/chessboard.h"

// The piece on `square` has a move that does not lose it: a pawn a capture, a safe push or an
// en-passant capture; a bishop, rook or queen a capture of a black piece it may take at once
// (bishop: bishop, rook, queen, knight; rook: rook, queen, knight; queen: queen) or a step to a
// square it keeps; a knight likewise. False for the white king, an empty square or a black man.
// The node is the same afterwards, also in its counts and kept officer squares.
bool HasSafeMoveForWhitePiece(TChessboard& node, Square square);

// At the root, under SH_FINDFORCEDMATE: sets m_bFfmCustom and copies m_ucFfmRelaxCount into
// m_ucFfmCustomRelaxCount (raised to 3 in one band case) when the black king is held on the edge
// by at most two white officers with the kings at most three apart, or in a pawn race where
// White's promotion is not certain and the black king has at most one flight. Otherwise writes
// nothing.
void DecideFfmCustomRelaxation(TChessboard& root);
