#pragma once
// The preliminary pass of the White move ordering and its first sort: every move gets one
// candidate evaluation and a key; the sorted list either tells the caller how many moves to
// search or, in a nearly bare position whose keys do not separate the moves, goes on to the
// final pass.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/ordering/ordering_context.h"

// Lowers every key of 1 to 255 by one; a key of 0 stays 0, so that a mating move is never read
// as dropped.
void RemovePreliminaryBias(TMove* moves, int count);
// The first live moves hold a group of six or more equal leading keys of at least 5: its length,
// else 0.
int LeadingTieGroup(const TMove* moves, int live);
// The queen-pair reordering of the first two moves; true when the third entry ends the step with
// the early return (it is read only when the list holds one).
bool ReorderQueenPair(TChessboard& node, TMove* moves, int count, int live);
// The first sort and what follows it: answers the number of moves to search.
int FinishPreliminaryPass(TChessboard& node, TOrderingContext& ctx, TMove* moves);
