#pragma once
// Mate in one widened by forcing first moves: checks or captures after which every black
// reply allows a mate in one.

#include "board/chessboard.h"

// White to move: a move of the mate-in-one scan that mates, or (more than one half-move left) a
// double check or a check whose checker Black cannot take, after which every black reply allows
// a mate in one. The quick no-mate exits of the scan apply unchanged.
bool IsMateInOneOrForcedByCheck(TChessboard& board);
// The same; on true the accepted move is the thread's recorded move.
bool IsMateInOneOrForcedByCheckRecordingMove(TChessboard& board);

// White to move, at least three half-moves left: a mating move; or a checking promotion,
// discovered check, en-passant capture or castling after which every reply allows mate; or
// (when the scan found nothing and its quick exits did not end it) a capture onto a line to the
// black king with a white line piece behind it, or by a line piece that then pins a black man,
// after which every reply allows mate. In check: a mating evasion, or an evasion that captures
// next to the black king, onto such a line or with such a pin, and forces mate.
bool IsMateInOneOrForcedByCapture(TChessboard& board);

// After a white capture by `moved` on `to` (`child` is the node after it): the square lies on an
// open line to the black king with a white line piece behind it, or the capturer is a line
// piece that now pins a black man.
bool IsCaptureOnLineOrPinning(const TChessboard& child, PieceCode moved, Square to);

// The white line piece on `square` bears on the black king through exactly one man: a black man
// it pins (not a black line piece of that line), or a white man whose move would discover check.
bool PinsBlackPiece(const TChessboard& board, Square square);
