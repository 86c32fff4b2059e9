#pragma once
// The heuristic screen a White move passes right after it is made, before Black's replies are
// analysed. One screen serves every node; the callers decide whether it runs (their gate) and
// pass the few flags in which their rules differ.

#include <cstdint>

#include "board/chessboard.h"
#include "search/probes/white_move_filter_rules.h"

// Heuristics whose rules the screen applies; a caller whose gate set holds none of them skips it.
constexpr uint32_t kFilteredHeuristics = 0x20808A6;

// `node` is the White-to-move node, `child` the position after its move (Black to move). Answers
// 0 when the move passes, else the heuristic bit that refuses it. May remove SH_SWEEPINGWHITEROOK
// from the child's set (its key left as it is) and set SF_OFFICERLOST in the child.
inline uint32_t ScreenWhiteMove(TChessboard& node, TChessboard& child, const TWhiteMoveFilterSwitches& on)
{
    return WhiteMoveFilterVerdict(node, child, on);
}

// The generic White node's screen with its gate: pass 1 and a child set holding a screened bit.
uint32_t FilterWhiteMove(TChessboard& node, TChessboard& child);

// The same test on a board already reached by a White move (Black to move), on copies: whether
// the White-to-move node above it would prune its move under the board's heuristic set, count
// the line as doubtful and look further. False for a board without a parent or thread data.
bool IsMateDoubtful(const TChessboard& board);
