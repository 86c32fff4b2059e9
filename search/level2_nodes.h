#pragma once
// The level-2 analysis node of the defence analysis and the quicker-mate deepening it uses.

#include <cstdint>

#include "board/chessboard.h"

// White to move: the answers of AnalyzeWhiteToMove, measuring the cost of subproblems.
int8_t AnalyzeWhiteToMoveLevel2(TChessboard& node, bool useRegister);
// The same, writing the moves log.
int8_t AnalyzeWhiteToMoveLevel2Logged(TChessboard& node, bool useRegister);
// White to move: a mate at one of the depths 1, 3, 5, ... up to a limit computed from the node.
bool DeepenForQuickerMate(TChessboard& node);
