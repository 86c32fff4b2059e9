#pragma once
// TRootMoveEntry: what a root runner hands one root worker of a multithreaded solve.

#include <cstdint>
#include <memory>

#include "board/chessboard.h"
#include "problems/move_vector.h"

class TRootChessboard;

struct TRootMoveEntry {
    // The worker's own node: a copy of `board` with a clone of its analysis data.
    explicit TRootMoveEntry(const TChessboard& board)
        : m_upNode(std::make_unique<TOwnedChessboard>(board)), m_pNode(m_upNode->get())
    {}

    std::unique_ptr<TOwnedChessboard> m_upNode;
    TChessboard* m_pNode;
    TRootChessboard* m_pRoot = nullptr;
    uint8_t m_ucWorkerNumber = 0;
    int32_t m_nResult = 0;  // 1 when the worker found a solution
    TMoveVector m_vFoundMoves;
};
