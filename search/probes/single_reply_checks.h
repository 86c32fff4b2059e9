#pragma once
// Mates by a chain of checks, each leaving Black a single reply.

#include <cstdint>

#include "board/chessboard.h"

// White to move: within the smaller of `bound` and the half-moves left, a white check mates or
// leaves Black a single reply from which the chain goes on; false at one half-move.
// stand-in: #81 the check chain is not built yet; no such mate is found.
bool ForcesMateBySingleReplyChecks(TChessboard& node, uint16_t bound);
// The same search by the name the verdict's sections use.
inline bool IsMateByForcingChecks(TChessboard& node, uint16_t bound) { return ForcesMateBySingleReplyChecks(node, bound); }
