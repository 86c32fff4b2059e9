#pragma once
// The relaxation of heuristics between the passes of a solve: each call weakens the node's
// heuristic set by one step.

#include <cstdint>

struct TChessboard;

// Weakens the node's heuristic set by one step and stores the new key. 1 relaxed, the set is not
// empty; -1 relaxed by the time-dependent step; 0 the set is empty afterwards, or nothing was done.
int8_t TryRelaxSpecialHeuristics(TChessboard& node);
