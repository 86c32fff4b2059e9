#pragma once
// The move ordering's board tests of attacked white pieces: a lost queen, pieces Black wins or
// attacks, and the trapped white bishop.
//
// Every routine leaves the node as it found it: a piece lifted or moved for a test is put back
// on every path, and moves are played only on the thread's child slots.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The white queen is lost: attacked and without a safe square. `mustTakeChecker` is set to 1
// when the only way to keep it is to take the lone attacker that also checks.
bool IsWhiteQueenLost(TChessboard& node, uint8_t& mustTakeChecker);
// The first attacked white queen, else rook, else bishop, else knight; 255 when none.
uint8_t FindAttackedWhiteQueenOrRook(TChessboard& node);
// An edge square that only black knights (and perhaps the king, when it may take) attack.
bool IsEdgeSquareHitOnlyByKnight(TChessboard& node, Square square);
// Black, to move, has a move after which its moved piece, or a line it uncovers, attacks the square
// and that either refutes at once or leaves the square attacked with the mover safe and no mate in
// one or forcing check for White. The piece on the square itself does not move.
bool CanBlackAttackSquareSafely(TChessboard& node, Square square);
// Black wins the piece on `square` within `halfMoves` (odd) half-moves of its own.
bool CanBlackWinPieceWithin(TChessboard& node, Square square, int halfMoves);

// 1 when the white bishop on `square` has no way out.
bool IsWhiteBishopTrapped(TChessboard& node, Square square);
