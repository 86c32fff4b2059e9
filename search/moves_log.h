#pragma once
// The moves log: one text file per search thread in which the logged search nodes write each
// move they try and each answer they give.

#include <cstdint>

#include "board/chessboard.h"

// A move line for the child the move was made on; `flag` as the node passes it.
void LogMove(const TChessboard& child, const TMove& move, bool flag);
// A text line, indented by the node's depth.
void LogMoveText(const TChessboard& node, const char* text);
// A result line with the node's answer.
void LogResult(const TChessboard& node, int8_t result);
