#pragma once
// The White-to-move node without register look-ups on entry.

#include <cstdint>

#include "board/chessboard.h"

// stand-in: #84 the node search that asks neither register on entry and records the mating move;
// it finds no mate (kNodeNoMate).
int8_t ThreadLevelWhiteAnalysis(TChessboard& node, bool useRegister);
// stand-in: #84 its measuring copy; it finds no mate (kNodeNoMate).
int8_t ThreadLevelWhiteAnalysisLevel2(TChessboard& node, bool useRegister);
