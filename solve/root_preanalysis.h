#pragma once
// The root pre-analysis: run once per solve before the passes, it orders White's first moves and
// settles what it can at once.

#include <cstdint>

#include "board/chessboard.h"
#include "solve/root_candidate_scoring.h"
#include "tablebase/tablebase_queries.h"

// `node` is the root with White to move, `moves` its first `count` moves. Answers the new count;
// `solutions` receives the number of moves found to mate, which then stand first in the list.
uint8_t PreAnalyseRootMoves(TChessboard& node, uint8_t count, TMove* moves, uint8_t& solutions);

// When the problem holds a caller's own root set, it becomes the node's set and key (with the
// blocked-figure list of its figures when the set asks for one); answers whether it did.
bool ApplyGivenRootSet(TChessboard& node);

// The score of the group that holds `move`; throws "Error in GetAnswerCountFromMap!" when none does.
int32_t GetAnswerCountFromMap(const TMove& move, const TRootMoveTable& scores);

// Keeps the first moves that the saved tablebase answer scores as a win within the node's
// half-moves, a win at an unknown distance or unknown; when it scores none of the listed moves
// so, the list stays.
uint8_t TablebaseFilterRootMoves(const TChessboard& node, TMove* moves, uint8_t count,
    const TTablebaseScoreMap& scores);

// The sea-snake region table of the king march, kept in the problem's king-region cache: with
// the thread's snake squares set and no entry for them yet, the table marks every square Black
// does not attack on which the white king's route probe (rung 2) answers true. When the thread
// asks for the sea-snake lists (m_bSeaSnakeNoPendulumList), the chain is classified first (the
// white king on its triangle square when the kings stand close), the thread's sea-snake square
// list becomes the pieces that can still move, and the problem's region square set the squares
// the pattern holds.
void PrepareSeaSnakeRegion(TChessboard& node);
