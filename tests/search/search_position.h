#pragma once
// Test helper of the quicker-mate and mate-in-N tests: a text position searched under a problem
// of its own, with a small temporary register.

#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "support/position_text.h"

struct SearchPosition {
    TChessProblem problem;
    TextPosition position;

    // `task` 0: the task is the node's half-moves. A fresh board marks the line; the limit
    // rules of the quicker-mate search read that bit, so the position starts without it.
    SearchPosition(const char* pieces, uint16_t halfMoves, uint16_t task = 0) : position(pieces, halfMoves)
    {
        TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
        reg.SetHashTableSize(1024, false);
        reg.SetCapacity(1u << 20);
        TChessboard& node = Node();
        node.taskHalfMoves = task != 0 ? task : halfMoves;
        problem.m_shOriginalPlies = static_cast<int16_t>(node.taskHalfMoves);
        node.problem = &problem;
        node.stateFlags &= ~SF_WHITEMARKEDLINE;
    }
    TChessboard& Node() { return *position.root; }
    TThreadAnalysisData& Data() { return position.Data(); }
    // The stored pair of the node's position; {0, 0} when absent.
    TRegisterItemValue Stored()
    {
        TRegisterItemValue value{0, 0};
        problem.m_regTemporary.FindEntry(Node().squares, PositionHash(Node().squares), value);
        return value;
    }
};

// Puts `node` under `problem` (a small temporary register) as a task of `task` half-moves with
// `halfMoves` left, without heuristics, in the first pass.
inline void AttachSearchProblem(TChessboard& node, TChessProblem& problem, uint16_t task, uint16_t halfMoves)
{
    problem.m_regTemporary.SetHashTableSize(1024, false);
    problem.m_regTemporary.SetCapacity(1u << 20);
    problem.m_shOriginalPlies = static_cast<int16_t>(task);
    node.problem = &problem;
    node.taskHalfMoves = task;
    node.halfMovesLeft = halfMoves;
    node.heuristics = 0;
    node.heuristicsKey = 0;
    node.relaxationStage = 1;
}
