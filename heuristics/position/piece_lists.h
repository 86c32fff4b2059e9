#pragma once
// Lists of white pieces that the move ordering asks for.

#include "board/moves.h"

struct TChessboard;

// stand-in: #72 appends the white rooks, bishops and knights pinned against the white king;
// nothing is appended.
void ListPinnedWhiteFigures(const TChessboard& node, TSquareList& list);
