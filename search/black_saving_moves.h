#pragma once
// Black pieces with a saving move.

#include <cstdint>

struct TChessboard;

constexpr uint8_t kSafeMovePieceCap = 2;

// With White to move White first passes; the number, capped at 2, of black men other than
// pawns (king included) that have a legal move after which White neither mates in one nor wins
// the moved man.
uint8_t CountBlackPiecesWithSafeMove(TChessboard& node);
