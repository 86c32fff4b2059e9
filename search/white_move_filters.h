#pragma once
// The heuristic filters a White move passes before the White-to-move node analyses it. They
// run in the first pass only, so a later pass without heuristics sees every move.

#include <cstdint>

#include "board/chessboard.h"

// Heuristics whose filters run; a child whose set holds none of them passes at once.
constexpr uint32_t kFilteredHeuristics = 0x20808A6;

// `node` is the White-to-move node, `child` the position after its move (Black to move). Answers
// 0 when the move passes, else the heuristic bit that prunes it. May remove SH_SWEEPINGWHITEROOK
// from the child's set (its key left as it is) and set SF_OFFICERLOST in the child.
uint32_t FilterWhiteMove(TChessboard& node, TChessboard& child);

// The same test on a board already reached by a White move (Black to move), on copies: whether
// the White-to-move node above it would prune its move under the board's heuristic set, count
// the line as doubtful and look further. False for a board without a parent or thread data.
bool IsMateDoubtful(const TChessboard& board);
