#include "heuristics/position/piece_lists.h"

void ListPinnedWhiteFigures(const TChessboard&, TSquareList&) {}
void ListTrappedWhiteFigures(TChessboard&, TSquareList&) {}
