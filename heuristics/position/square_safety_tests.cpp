#include "heuristics/position/square_safety_tests.h"

int8_t IsBlackFigureEnPrise(TChessboard& /*node*/, uint8_t /*flag*/) { return 0; }
