#pragma once
// The small depth-first mate search that White-move ordering deepens over 1, 3, 5, ... half-moves
// to solve a node by itself. It obeys the problem's pause, stop and steering requests, stores
// its node results in the temporary register, and can record the moves that solve as a tree.

#include <cstdint>

#include "board/chessboard.h"

class TMoveTreeNode;

// White to move: 1 when White mates within `depth` half-moves (the mating move written to `out`
// when one is tried), 0 when not or when stopped; a temporary-register answer other than
// "unknown" is passed on. With `verify` Black's replies are pruned by their heuristic verdicts and
// a knight capture must be proven. With `tree` each successful move is added below it.
int8_t SolveWhiteToMoveWithTree(TChessboard& node, uint16_t depth, TMove* out, bool verify, TMoveTreeNode* tree);
// Black to move: 1 when every reply is answered within `depth` (or Black is mated), else 0; the
// replies are added to `tree` when given, which loses its children when the node fails.
int8_t SolveBlackToMoveWithTree(TChessboard& node, uint16_t depth, bool verify, TMoveTreeNode* tree);

constexpr uint8_t kTreeResultMate = 1;
constexpr uint8_t kTreeResultNoMate = 255;
// Stores the node's result (kTreeResultMate or kTreeResultNoMate) in the temporary register when
// the storing rules allow.
void StoreTreeSearchResult(TChessboard& node, uint16_t depth, uint8_t result);
