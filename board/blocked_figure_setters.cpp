#include "board/blocked_figure_setters.h"

// stand-in: #64 nothing is set or added; every square is refused.
void SetBlockedFigureList(TChessboard&, uint8_t, const uint8_t*) {}

int8_t AddBlockedFigure(TChessboard&, Square) { return -1; }

uint8_t AddAllBlackFiguresAsBlocked(TChessboard&) { return 0; }

uint8_t AddAllBlackPawnsAsBlocked(TChessboard&) { return 0; }
