#pragma once
// Small pawn and bishop questions that the make-move routines ask while they make a move: two
// recognisers of drawn pawn endings and four tests about bishops and pawns. They read the board
// only. "The first pawn" is the first found from a1 upward; a square's colour is
// (file + rank) & 1.

#include <cstdint>

#include "board/chessboard.h"

// King and pawn against king (White to move or not): the black king holds the draw.
// False without a white pawn.
bool IsLonePawnEndingDrawnForBlack(const TChessboard& board);
// King, rook pawn and a bishop that does not control the promotion corner against king: the
// black king holds the draw. False without a white pawn.
bool IsRookPawnWithWrongBishopDrawn(const TChessboard& board);
// True with fewer than two white bishops; otherwise the first two stand on different colours.
bool AreWhiteBishopsOnBothColours(const TChessboard& board);
// A black pawn stands on the file on ranks 2 to 7.
bool HasBlackPawnOnFile(const TChessboard& board, int file);
// Some white pawn has a black man diagonally in front of it; legality is not considered.
bool CanWhitePawnCapture(const TChessboard& board);
// Every white pawn stands on the a-file, or every one on the h-file; true without pawns.
bool AreWhitePawnsOnOneRookFile(const TChessboard& board);
