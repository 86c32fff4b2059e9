#pragma once
// Whether a stored move (of a variant kept with a problem) can be played on a board before it is
// made: the stored texts were written by hand or by another position's line.

#include "board/chessboard.h"

struct TVariantMove;

// Both squares are on the board, the piece the move's text names (its leading K, Q, R, B or N, a
// castling king, or a pawn) stands on the from-square and belongs to the side to move, and a
// piece pinned against its own king stays on the pin line.
bool IsStoredMovePlayable(const TChessboard& board, const TVariantMove& move);
