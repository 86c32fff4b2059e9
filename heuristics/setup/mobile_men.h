#pragma once
// Who can still move: the mobile men of each side as the set-up's safe-mode decision counts
// them. Each answers a count and lists the squares; a pass made for the question goes to the
// thread's child slot, and the node stays as it was.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Black men with a legal move, a pawn only by a capture; White passes first when it is to move.
// `flag` is not read.
uint8_t ListMobileBlackMen(TChessboard& node, uint8_t flag, TSquareList& list);
// Black men with a legal move that CanBlackPieceMove grants a piece, a pawn only by a capture;
// White passes first when it is to move.
uint8_t ListMobileBlackMenOnCaptures(TChessboard& node, TSquareList& list);
// Black men with a legal move, a pawn only by a capture, on the node as it stands.
uint8_t CountBlackMenMovableOnCaptures(TChessboard& node, TSquareList& list);
// As CountBlackMenMovableOnCaptures, after a White pass when White is to move.
uint8_t CountBlackMenWithLegalMove(TChessboard& node);
// Black men, the king included, with a legal move after a White pass when White is to move;
// with `withPawnPushes` 0 a pawn counts only by a capture. The third byte is not read.
uint8_t CountMovableBlackMen(TChessboard& node, uint8_t withPawnPushes, uint8_t unused = 0);
// White men with a useful move (CountWhitePiecesWithUsefulMove), scanning from a1; Black passes
// first when it is to move. `flag` is not read.
uint8_t ListMobileWhiteMen(TChessboard& node, uint8_t flag, TSquareList64& list);
// The same count, the white king listed first.
uint8_t ListMobileWhiteMenKingFirst(TChessboard& node, uint8_t flag, TSquareList64& list);
