#pragma once
// Material questions of the reply scoring: a cheap piece on listed squares, the best safe target
// of a white piece, black replies that win material whatever White does, and the balance of the
// captures on listed squares. Piece values: king 10, pawn 1, bishop 3, rook 5, queen 9, knight 3;
// ranks: king 5, pawn 1, bishop 2, rook 3, queen 4, knight 2.

#include <cstdint>

#include "board/chessboard.h"

// One of the first `count` squares (entries of 64 or more skipped) holds a piece worth less than
// `limit`; an empty square counts 0.
bool ListHoldsPieceCheaperThan(const TChessboard& node, uint8_t count, const uint8_t* squares, uint8_t limit);
// The square of the most valuable piece the white piece on `square` takes safely (the earliest
// among equals), kNoSquare when none.
Square BestSafeTargetOfWhitePiece(TChessboard& node, Square square);
// Over `halfMoves` half-moves (odd: Black to move, as on the node) Black wins at least
// `threshold` with `gain` won so far. Black to move: the number of replies that do, written to
// `list` (kMaxMoves entries) when given, else 1 as soon as one does; a reply that refutes at once
// is the only entry. Stalemate counts for Black. White to move: 1 when every white move still
// lets Black win, else 0. Moves are made on copies in the thread's node slots; without a half-move
// left on the node the answer is 0.
uint8_t FindBlackMaterialWinningReplies(TChessboard& node, int halfMoves, int threshold, int16_t gain, TMove* list);
// The swing in ranks of the captures on the first `count` listed squares with their flags: the
// best white gain, less the worst loss when it exceeds the gain, or minus the loss without a gain.
// `extraOfficers` 0 lets a bishop or knight count 3 when no rook or queen is left.
int8_t EstimateMaterialSwing(TChessboard& node, uint8_t count, const uint8_t* squares, const uint8_t* flags,
    uint8_t extraOfficers);
