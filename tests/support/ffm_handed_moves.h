#pragma once
// Hands a node White's moves as a level worker gets its share: the thread's hand-over mode 2
// with the count and the list, which the node's next entry takes.

#include <cstdint>
#include <vector>

#include "board/chessboard.h"
#include "support/notation.h"
#include "threads/thread_analysis_data.h"

class THandedMoves {
public:
    // Hands `moves` (coordinate texts) to the thread of `node`; the list lives as long as this
    // object or until the next call.
    void Hand(TChessboard& node, const std::vector<const char*>& moves)
    {
        m_vMoves.clear();
        for (const char* m : moves)
            m_vMoves.push_back(MoveFromText(m));
        TThreadAnalysisData& data = *node.analysisData;
        data.m_ucHandOverMode = 2;
        data.m_ucHandedMoveCount = static_cast<uint8_t>(m_vMoves.size());
        data.m_pHandedMoves = m_vMoves.data();
    }

private:
    std::vector<TMove> m_vMoves;
};
