#pragma once
// Test helpers for the analysis nodes: the options of a Black-to-move position with a problem whose
// temporary register the node may use, the positions after Black's replies, and an exact search
// that makes its moves with the search's own make-move routines.

#include <vector>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "registers/register_probes.h"
#include "search/brute_force_mate.h"
#include "support/test_position.h"

// Task lengths of the fixtures: the longest task the register refuses, and one it takes (it takes
// tasks of kRegisterTaskMinimum half-moves and more).
constexpr uint16_t kShortTask = kRegisterTaskMinimum - 1;
constexpr uint16_t kLongTask = 11;

// A Black-to-move node under a problem with a small temporary register, which the node may use;
// the problem's original plies are left as a new problem has them.
inline PositionOptions BlackNode(uint16_t halfMoves, uint16_t task = kShortTask)
{
    return {.halfMoves = halfMoves, .task = task, .problem = true, .originalPlies = kPliesOfNewProblem};
}

// The positions after Black's replies that the search's make-move routine makes (refuting ones too).
inline std::vector<TChessboard> BlackReplyChildren(TChessboard& node)
{
    std::vector<TChessboard> children;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeBlackMove(child, moves[i]) != kMoveRefused)
            children.push_back(child);
    }
    return children;
}

// The exact search of the rules as the search's make-move routines apply them: their refusals
// drop a move, a refuting black reply escapes.
inline bool FullBlackIsMated(TChessboard& node, int halfMoves)
{
    return BlackIsMatedWith<SearchMakers>(node, halfMoves);
}
