#pragma once
// Keeps a copy of the whole node and writes it back when the scope ends, on every path, also
// when a callee throws. For tests that move or lift pieces on the node itself.

#include "board/chessboard.h"

class TNodeRestore {
public:
    explicit TNodeRestore(TChessboard& node) : m_rNode(node), m_brdSaved(node) {}
    ~TNodeRestore() { m_rNode = m_brdSaved; }
    TNodeRestore(const TNodeRestore&) = delete;
    TNodeRestore& operator=(const TNodeRestore&) = delete;

private:
    TChessboard& m_rNode;
    TChessboard m_brdSaved;
};
