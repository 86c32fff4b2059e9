#pragma once
// The tests White's answers to a black pawn move go through: does a white move give check, pin
// the pawn against its move, or fail as an answer (illegal, repeating, or letting the black king
// come to the pawn's help). The node is the position before the white move; it is the same,
// byte for byte, after every test.

#include "board/chessboard.h"

// The white move checks the black king, directly or by discovery (the move is not made).
bool DoesWhiteMoveGiveCheck(TChessboard& node, const TMove& move);
// The white en-passant capture checks: from its landing square, or through a line that the two
// pawns leaving open.
bool DoesWhiteEnPassantMoveGiveCheck(TChessboard& node, const TMove& move);
// After the white move the black piece on `piece` can no longer go to `target` because of a line
// to its king.
bool DoesWhiteMovePinBlackPiece(TChessboard& node, const TMove& move, Square piece, Square target);
// The white move is no answer to the black pawn on `pawn` moving to `target`: it is illegal,
// repeats a position, or lets the black king step next to the target where White then has no
// answer to the pawn move. Only asked with more than 13 half-moves left.
bool DoesWhiteMoveRepeatOrLeaveBlackKingFree(TChessboard& node, const TMove& move, Square pawn, Square target);
