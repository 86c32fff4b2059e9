#pragma once
// A Black-to-move search run first under the king-band heuristic and again without it when that
// gives no mate.

#include <cstdint>

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

// The node's heuristic set and key and the thread's band flag and nesting counter as they were
// when made; put back by Restore() and on every exit, also when a search throws.
class TKingBandState {
public:
    explicit TKingBandState(TChessboard& node)
        : m_rNode(node), m_rData(*node.analysisData), m_uiSet(node.heuristics), m_iKey(node.heuristicsKey),
          m_bStrict(m_rData.m_bKingBandStrict), m_ucNesting(m_rData.m_ucKingBandPass)
    {}
    TKingBandState(const TKingBandState&) = delete;
    TKingBandState& operator=(const TKingBandState&) = delete;
    ~TKingBandState() { Restore(); }

    void Restore() const
    {
        m_rNode.heuristics = m_uiSet;
        m_rNode.heuristicsKey = m_iKey;
        m_rData.m_bKingBandStrict = m_bStrict;
        m_rData.m_ucKingBandPass = m_ucNesting;
    }

private:
    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
    const uint32_t m_uiSet;
    const int32_t m_iKey;
    const uint8_t m_bStrict;
    const uint8_t m_ucNesting;
};

// Puts the band in force on the node: the nesting counter raised, `added` (which holds
// SH_DONTLETKINGOUTOFBAND) joins the set, the band flag is set and the key recomputed.
inline void EnterKingBand(TChessboard& node, uint32_t added)
{
    TThreadAnalysisData& data = *node.analysisData;
    ++data.m_ucKingBandPass;
    node.heuristics |= added;
    data.m_bKingBandStrict = 1;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// `search(node)` with SH_DONTLETKINGOUTOFBAND added, the band flag set and the nesting counter
// raised; when that answers 0 or less, once more with the node's own set. The node's set and key,
// the band flag and the nesting counter are as before afterwards, also when the search throws.
template <class Search>
int8_t RunWithKingBandFirst(TChessboard& node, Search search)
{
    const TKingBandState restore(node);
    EnterKingBand(node, SH_DONTLETKINGOUTOFBAND);
    int8_t a = search(node);
    restore.Restore();
    if (a <= kNodeNoMate)
        a = search(node);
    return a;
}
