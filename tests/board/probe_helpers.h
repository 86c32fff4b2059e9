#pragma once
// Test helpers for the probes: moves written as text, made on the next node slot.

#include <cstdlib>
#include <string>

#include "board/make_move.h"
#include "problems/chess_problem.h"
#include "support/position_text.h"

// "e2e4", or "e7e8=12" with the promotion kind.
inline TMove MoveText(const char* text)
{
    const std::string t(text);
    const uint8_t flags = t.size() > 5 && t[4] == '=' ? static_cast<uint8_t>(std::atoi(t.c_str() + 5)) : 0;
    return MakeMove(Sq(t.substr(0, 2)), Sq(t.substr(2, 2)), flags);
}

// Makes the move for the side to move on the next node slot of `node`; the child, or null when
// the move is refused.
inline TChessboard* PlayMove(TChessboard& node, const char* text)
{
    TChessboard& child = NextNodeSlot(node);
    TMove move = MoveText(text);
    const uint8_t made = node.IsWhiteToMove() ? MakeWhiteMove(child, move) : MakeBlackMove(child, move);
    return made == kMoveRefused ? nullptr : &child;
}

// A position whose root belongs to a problem with a small temporary register, for the probes that
// read the problem (repetitions, register look-ups and stores).
struct ProblemTextPosition {
    TChessProblem problem;
    TextPosition position;

    ProblemTextPosition(const char* pieces, uint16_t halfMoves) : position(pieces, halfMoves)
    {
        problem.m_regTemporary.SetHashTableSize(1024, false);
        problem.m_regTemporary.SetCapacity(1u << 20);
        problem.m_shOriginalPlies = static_cast<int16_t>(halfMoves);
        Root().problem = &problem;
        Root().taskHalfMoves = 11;
    }
    TChessboard& Root() { return *position.root; }
};
