#pragma once
// Mate searches in N White moves for the move verdicts: compact node searches of their own with
// a register lookup, White's candidates from the FindForcedMate generators, the problem's control
// requests, every Black reply, and the mates found stored in the temporary register.

#include <cstdint>

#include "board/chessboard.h"

// The members of the bounded mate search.
enum class MateWithinMoves : uint8_t {
    Plain,       // FindMateInNMoves
    ChecksOnly,  // FindMateInNMovesFfm
    FfmBounded,  // FfmSearchForMoveLimit
};

// How near the node stands to the search's start position, which widens the candidate types:
// 2 when it is that position less one captured black pawn, 1 when the position two half-moves
// earlier is (at least 6 half-moves into the task), else 0; always 0 below 13 half-moves left.
// The checks-only search plays the FindForcedMate type of the tier, the bounded node 3 + tier.
uint8_t StartPositionCandidateTier(const TChessboard& node);

// The budget of the searches of Black's replies to `move`, made in `child`, of a FindForcedMate
// node with budget n: n - 1, but at most 4 after a queen move or a queen promotion while Black
// has fewer than three inner officers.
uint16_t FfmReplyBudget(const TChessboard& node, const TChessboard& child, const TMove& move, uint16_t n);

// The one body of the members.
template <MateWithinMoves Kind>
bool FindMateWithinMoves(TChessboard& node, uint16_t n);

// White, to move, mates within 2N - 1 half-moves (and within the node's half-moves left).
inline bool FindMateInNMoves(TChessboard& node, uint16_t n)
{
    return FindMateWithinMoves<MateWithinMoves::Plain>(node, n);
}
// The same with a check on every White move; Black's replies are his check evasions.
inline bool FindMateInNMovesFfm(TChessboard& node, uint16_t n)
{
    return FindMateWithinMoves<MateWithinMoves::ChecksOnly>(node, n);
}
// The FindForcedMate node within `budget` White moves: White tries the candidates of type 3 (5 or
// 4 next to the start position less a captured black pawn), Black every reply the builder keeps.
// No handed moves, no quicker-mate probe, no published replies. 1 for a forced mate, else 0.
inline int8_t FfmSearchForMoveLimit(TChessboard& node, uint16_t budget)
{
    return FindMateWithinMoves<MateWithinMoves::FfmBounded>(node, budget) ? 1 : 0;
}
