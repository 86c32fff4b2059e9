#pragma once
// White figures that cannot get free.

#include <cstdint>

#include "board/moves.h"

struct TChessboard;

// The white pieces not found trapped, of the strongest kind White has: the queens; without one
// the rooks; without those the bishops and knights. Answers their number.
uint8_t ListFreeWhiteFiguresOfStrongestKind(TChessboard& node, TSquareList64& list);
