#pragma once
// What a black reply threatens: the moved piece closing in on the white king, attacking white
// pieces, pinning one, lines it opens for White, and checks White cannot answer by a capture.
// Only HasBlackUnanswerableCheck makes moves, on copies in the thread's node slots.

#include <cstdint>

#include "board/chessboard.h"
// CanWhitePawnCheckBlackKing.
#include "heuristics/position/checking_moves.h"

// The black piece on (file, rank) comes near the white king: a king two steps away, a pawn (or
// any code up to a black pawn but the king) up to two ranks above and two files beside it, a
// knight within reach of its neighbourhood, a rook or queen on an open way to a square next to
// it, a bishop or queen on an open diagonal way there.
bool DoesBlackPieceApproachWhiteKing(const TChessboard& node, int file, int rank);
// The black piece on the square attacks a white piece (king and pawns included) at most two king
// steps from the black king. White pieces do not stop its lines.
bool DoesBlackPieceAttackWhitePieceNearBlackKing(const TChessboard& node, Square square);
// The black piece on the square attacks a white bishop, rook, queen or knight. White pieces do
// not stop its lines.
bool DoesBlackPieceAttackWhiteFigure(const TChessboard& node, Square square);
// Along the square's rank or file, the first piece met is a white bishop or knight that White
// does not defend.
bool RookLineHitsUndefendedWhiteMinor(const TChessboard& node, Square square);
// White to move: the black line piece that just moved pins a white piece other than a pawn or a
// line piece of the pinning line's kind to the white king.
bool DoesLastMovePinWhitePiece(const TChessboard& node);
// White to move: the (target, slider) pairs of white line pieces that gain through the last
// move's from square, then, after a black en-passant capture, through the taken pawn's square.
// The lists get the targets and the sliders' squares; answers the number of pairs.
uint8_t ListWhiteSlidersOpenedByLastMove(TChessboard& node, uint8_t* targets, uint8_t* sliders);
// Black has a check whose checking piece White cannot take: White already in check, or (after a
// white pass when White is to move) a black check that refutes at once, a double check, or a
// check by a piece no white piece but the king can take, the king not able to either. False
// without the half-moves the pass and the check need.
bool HasBlackUnanswerableCheck(TChessboard& node);
