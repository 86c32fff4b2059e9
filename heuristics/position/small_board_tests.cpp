#include "heuristics/position/small_board_tests.h"

uint8_t CollectWhitePiecesWithSafeCheck(TChessboard&, TSquareList& list) { return list.count; }
