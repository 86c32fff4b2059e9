#pragma once
// Setting and extending the blocked-figure list of SH_DONTLETFIGUREUNBLOCK from a list of squares.

#include <cstdint>

#include "board/types.h"

struct TChessboard;

// stand-in: #64 the list setters are not built yet; the list is left as it is.
// Sets SH_DONTLETFIGUREUNBLOCK with the `count` squares (at most 8) as the thread's list.
void SetBlockedFigureList(TChessboard& node, uint8_t count, const uint8_t* squares);
// Adds one square to the list; negative when refused (full, already listed, a pawn not allowed).
int8_t AddBlockedFigure(TChessboard& node, Square square);
// Adds every black officer (pawn) square from a1 upward; answers the number added.
uint8_t AddAllBlackFiguresAsBlocked(TChessboard& node);
uint8_t AddAllBlackPawnsAsBlocked(TChessboard& node);
