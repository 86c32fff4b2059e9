#pragma once
// Mates by a chain of checks, each leaving Black a single reply.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/verdicts/check_sequence_probes.h"

// White to move: within d = min(`bound`, half-moves left), a white check that survives the
// screens (an attacked uncovered line piece, a checker Black can take) leaves Black no escape
// from a mate in one, or a single escape that does not take the checker and after which the same
// chain, mate in one first, succeeds within d - 2. False with d of 1 or less. The search roots
// ask it with a bound of 7.
bool ForcesMateBySingleReplyChecks(TChessboard& node, uint16_t bound);
// The same search by the name the verdict's sections use.
inline bool IsMateByForcingChecks(TChessboard& node, uint16_t bound = 7)
{
    return ForcesMateBySingleReplyChecks(node, bound);
}
// One level deeper in the chain: a mate in one, else the same loop.
inline bool IsMateByForcingChecksNext(TChessboard& node, uint16_t bound)
{
    return ForcedMateByChecks<true, true>(node, bound);
}
