#pragma once
// A Black-to-move search run first under the king-band heuristic and again without it when that
// gives no mate.

#include <cstdint>

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

// `search(node)` with SH_DONTLETKINGOUTOFBAND added, the band flag set and the nesting counter
// raised; when that answers 0 or less, once more with the node's own set. The node's set and key,
// the band flag and the nesting counter are as before afterwards, also when the search throws.
template <class Search>
int8_t RunWithKingBandFirst(TChessboard& node, Search search)
{
    TThreadAnalysisData& data = *node.analysisData;
    struct Restore {
        TChessboard& node;
        TThreadAnalysisData& data;
        const uint32_t set;
        const int32_t key;
        const uint8_t strict;
        const uint8_t nesting;
        void operator()() const
        {
            node.heuristics = set;
            node.heuristicsKey = key;
            data.m_bKingBandStrict = strict;
            data.m_ucKingBandPass = nesting;
        }
        ~Restore() { (*this)(); }
    } restore{node, data, node.heuristics, node.heuristicsKey, data.m_bKingBandStrict, data.m_ucKingBandPass};

    ++data.m_ucKingBandPass;
    node.heuristics |= SH_DONTLETKINGOUTOFBAND;
    data.m_bKingBandStrict = 1;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    int8_t a = search(node);
    restore();
    if (a <= kNodeNoMate)
        a = search(node);
    return a;
}
