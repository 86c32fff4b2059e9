#pragma once
// Test helpers for the analysis nodes: a Black-to-move position with a problem whose temporary
// register the node may use, the positions after Black's replies, and an exact search that makes
// its moves with the search's own make-move routines.

#include <vector>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "problems/chess_problem.h"
#include "search/brute_force_mate.h"
#include "support/position_text.h"

// Task lengths: the register is used only above 9 half-moves.
constexpr uint16_t kShortTask = 9;
constexpr uint16_t kLongTask = 11;

struct NodeWithProblem {
    TChessProblem problem;
    TextPosition position;

    NodeWithProblem(const char* pieces, uint16_t halfMoves, uint16_t task = kShortTask) : position(pieces, halfMoves)
    {
        problem.m_regTemporary.SetHashTableSize(1024, false);
        problem.m_regTemporary.SetCapacity(1u << 20);
        Node().problem = &problem;
        Node().taskHalfMoves = task;
    }
    TChessboard& Node() { return *position.root; }
    TThreadAnalysisData& Data() { return position.Data(); }
};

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
