#pragma once
// Black pieces with a saving move: a move after which White neither mates in one nor wins the
// moved piece.

#include <cstdint>

struct TChessboard;

constexpr uint8_t kSafeMovePieceCap = 2;

// With White to move White first passes (in check or not); then the number, capped at 2, of
// black men other than pawns (king included) with a saving move. After a pass out of check the
// checking piece counts without a move tried. With too few half-moves left for a black move and
// White's answer the cap is answered, which marks Black as not short of moves.
uint8_t CountBlackPiecesWithSafeMove(TChessboard& node);
