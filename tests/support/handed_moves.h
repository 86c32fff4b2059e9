#pragma once
// Test helper: a move list handed to a node as a level's worker gets its share.

#include <cstdint>
#include <vector>

#include "board/chessboard.h"
#include "support/notation.h"
#include "threads/thread_analysis_data.h"

// Hands `moves` to the node's thread; `storage` holds them while the node runs.
inline void HandMoves(TChessboard& node, std::vector<TMove>& storage, const std::vector<const char*>& moves)
{
    storage.clear();
    for (const char* m : moves)
        storage.push_back(MoveFromText(m));
    TThreadAnalysisData& data = *node.analysisData;
    data.m_ucHandOverMode = 2;
    data.m_ucHandedMoveCount = static_cast<uint8_t>(storage.size());
    data.m_pHandedMoves = storage.data();
}

// The same, with the list kept in the object: it lives as long as this object or until the next
// call.
class THandedMoves {
public:
    void Hand(TChessboard& node, const std::vector<const char*>& moves) { HandMoves(node, m_vMoves, moves); }

private:
    std::vector<TMove> m_vMoves;
};
