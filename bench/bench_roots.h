#pragma once
// A bench root from a FEN placement: the pieces set up, linked to a problem of the bench's own as
// the root of a task of `task` half-moves with `halfMoves` left, without heuristics, first pass.

#include <cstdint>
#include <memory>
#include <string>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/legal_filters.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "problems/chess_problem.h"

inline void SetUpBenchRoot(TChessboard& root, TChessProblem& problem, const char* placement, uint16_t task,
    uint16_t halfMoves)
{
    uint8_t squares[64];
    ParseFENPlacement(placement, squares);
    for (int s = 0; s < 64; ++s)
        if (squares[s])
            PutPiece(root, static_cast<Square>(s), squares[s]);
    SetUpPosition(root, true);
    problem.m_shOriginalPlies = static_cast<int16_t>(task);
    problem.m_shPlies = task;
    root.problem = &problem;
    root.taskHalfMoves = task;
    root.halfMovesLeft = halfMoves;
    root.heuristics = 0;
    root.heuristicsKey = 0;
    root.relaxationStage = 1;
}

// A problem of the bench's own with a temporary register of 64 Ki hash entries and room for 1 Mi
// entries.
struct TRegisterBenchProblem {
    TRegisterBenchProblem()
    {
        problem->m_regTemporary.SetHashTableSize(1u << 16, false);
        problem->m_regTemporary.SetCapacity(1u << 20);
    }
    void ClearRegister()
    {
        problem->m_regTemporary.Clear(1, true);
        problem->m_regTemporary.Clear(-1, true);
    }
    uint64_t Positions() const { return problem->m_ullPositionCount.load(); }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();
};

// A bench root with its own analysis data under such a problem (a base, so it outlives the root).
struct TRegisterBenchRoot : TRegisterBenchProblem {
    TRegisterBenchRoot(const char* placement, uint16_t task, uint16_t halfMoves)
    {
        SetUpBenchRoot(*root, *problem, placement, task, halfMoves);
    }

    TOwnedChessboard root;
};

// White's legal moves at `root`, piece by piece in square order; answers their number.
inline uint8_t ListLegalWhiteMoves(TChessboard& root, TMove* moves)
{
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(root.squares[s]))
            count = static_cast<uint8_t>(count + GenerateWhitePieceMoves(root, static_cast<Square>(s), moves + count));
    return FilterLegalWhiteMoves(root, moves, count);
}
