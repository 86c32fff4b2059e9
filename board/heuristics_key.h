#pragma once
// The heuristics key: the parameters a node's heuristic set depends on, condensed into 32 bits,
// so that two nodes with the same position, set and key are searched under the same rules.
// Whoever changes a node's set or a parameter the key covers stores a new key at once.

#include <cstdint>

#include "board/chessboard.h"

// The key of the node's heuristic set, from the node, its thread's analysis data and its
// problem; 0 for an empty set. Changes nothing. The node must have analysis data.
int32_t ComputeHeuristicsKey(const TChessboard& node);
// Stores the key of the node's set; gives the node the set `set` and its key.
inline void RecomputeKey(TChessboard& node) { node.heuristicsKey = ComputeHeuristicsKey(node); }
inline void SetNodeHeuristics(TChessboard& node, uint32_t set)
{
    node.heuristics = set;
    RecomputeKey(node);
}
