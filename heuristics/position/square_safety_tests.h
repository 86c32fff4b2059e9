#pragma once
// Square safety questions of the search-time position tests that the heuristic set-up asks.

#include <cstdint>

#include "board/chessboard.h"

// stand-in: #62 1 when White can take some black officer (with `flag` only one defended by at
// most the black king and attacked by more white men than defend it), else 0; none is found (0).
int8_t IsBlackFigureEnPrise(TChessboard& node, uint8_t flag);
