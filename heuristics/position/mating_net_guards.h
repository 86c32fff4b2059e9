#pragma once
// The white pieces that hold a mating net, and the black moves that would newly bear on a square.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Black's moves after which a black piece attacks (file, rank) that does not attack it now,
// written to `out` (room for kMaxMoves) in the order of the pieces' squares; answers their number.
// The black king, and a pawn whose move could keep to a line through its king, are taken without
// a pin test; other pinned pieces are skipped.
uint8_t CollectBlackMovesNewlyAttackingSquare(TChessboard& node, int file, int rank, TMove* out);

// With `mate` a White move that mates on `node` (Black has just moved): appends to `guards` the
// white pieces that alone cover a square round the black king, and the pieces standing behind
// black pieces the mate pins. False when a square round the king is covered by no white piece
// or, in the second pass, by several unlisted ones.
bool CollectMatingNetGuards(TChessboard& node, TSquareList& guards, TMove mate);
