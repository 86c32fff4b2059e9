#pragma once
// Test helper: White moves handed to a node's thread as a level's worker gets them, so that the
// thread's first node searches exactly these candidates.

#include <string_view>
#include <vector>

#include "support/notation.h"
#include "threads/thread_analysis_data.h"

class TestHandedMoves {
public:
    // Hands `moves` ("d4c4" ...) to the thread of `node`; they stay valid while this object lives.
    void Hand(TChessboard& node, const std::vector<std::string_view>& moves)
    {
        m_vMoves.assign(moves.size(), TMove{});
        for (size_t i = 0; i < moves.size(); ++i)
            m_vMoves[i] = MoveFromText(moves[i]);
        TThreadAnalysisData& data = *node.analysisData;
        data.m_ucHandOverMode = 2;
        data.m_ucHandedMoveCount = static_cast<uint8_t>(m_vMoves.size());
        data.m_pHandedMoves = m_vMoves.data();
    }

private:
    std::vector<TMove> m_vMoves;
};
