#pragma once
// The node's heuristic set and key, put back when the scope ends, on every way out.

#include <cstdint>

#include "board/chessboard.h"

class THeuristicsScope {
public:
    explicit THeuristicsScope(TChessboard& node) : m_rNode(node), m_uiSet(node.heuristics), m_nKey(node.heuristicsKey)
    {}
    ~THeuristicsScope()
    {
        m_rNode.heuristics = m_uiSet;
        m_rNode.heuristicsKey = m_nKey;
    }
    THeuristicsScope(const THeuristicsScope&) = delete;
    THeuristicsScope& operator=(const THeuristicsScope&) = delete;

private:
    TChessboard& m_rNode;
    const uint32_t m_uiSet;
    const int32_t m_nKey;
};
