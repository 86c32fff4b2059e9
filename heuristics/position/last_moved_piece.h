#pragma once
// Tests on the piece that made a node's last move. Each reads the node after the move and its
// parent (to see whether the move captured); none changes the node for longer than a call.

#include "board/chessboard.h"

// The piece that made the last (non-capturing) move can be taken without loss by the other side.
// After a white move: Black attacks its square and White does not defend it. After a black move:
// in double check, a piece next to the white king that Black does not defend; after a discovered
// check, the checker when White can take it safely; otherwise the moved piece when White's
// attackers outnumber its defenders in the simple sense (no defender, or only the king).
bool CanLastMovedPieceBeWon(TChessboard& node);

// After a black move (White to move): White can win the moved piece, by a cheaper capturer or by
// taking it where no black piece other than the king defends it. A capture of equal or greater
// value, and a king move, are never en prise.
bool IsLastMovedPieceEnPrise(TChessboard& node);

// After a black move: Black has one queen, it stands on a diagonal through the square the last
// move came from, and White can take it safely.
bool IsBlackQueenAttackedOnLastMoveDiagonal(TChessboard& node);

// After a white move: the white piece that moved (not the king) can be taken with gain, by a
// cheaper black attacker or by an attacker on a square White does not defend.
bool DoesLastMoveLoseMaterial(TChessboard& node);

// After a white non-capturing move: Black can win the moved piece, by en passant after a double
// step past a free black pawn, or in an exchange on its square that White's defence does not hold.
bool IsLastMovedWhitePieceEnPrise(TChessboard& node);

// After a black move: White can take the piece on the last move's target with gain: by a pawn,
// by any capturer cheaper than the queen, or by the queen or king where Black defends too little.
bool CanWhiteCaptureLastMovedPiece(TChessboard& node);
