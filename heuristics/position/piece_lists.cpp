#include "heuristics/position/piece_lists.h"

void ListPinnedWhiteFigures(const TChessboard&, TSquareList&) {}

uint8_t ListTrappedWhiteFigures(const TChessboard&, uint8_t*) { return 0; }

void ListBlackPawnsBlockingFreeWhitePawn(const TChessboard&, TSquareList& list) { list.Clear(); }

uint8_t FindSingleBlockerOfWhitePawns(const TChessboard&) { return 255; }
