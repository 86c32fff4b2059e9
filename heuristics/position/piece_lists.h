#pragma once
// Lists of white pieces that the move ordering asks for.

#include "board/moves.h"

struct TChessboard;

// stand-in: #72 appends the white rooks, bishops and knights pinned against the white king;
// nothing is appended.
void ListPinnedWhiteFigures(const TChessboard& node, TSquareList& list);
// stand-in: #72 appends the white figures that cannot move out of their box; nothing is appended.
void ListTrappedWhiteFigures(TChessboard& node, TSquareList& list);
