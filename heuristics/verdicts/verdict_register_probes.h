#pragma once
// Probes that let the move verdict excuse a loss of material: a mate the temporary register
// already knows, or a quicker mate found with the king-band heuristic switched on for the search.

#include <cstdint>

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

// The problem's temporary register answers "mate" for the node's position within its half-moves
// under the node's heuristics. Only long tasks look up, nodes whose castling and en-passant
// state the squares imply, and one-colour modes 0 and 3; every other register answer is false.
bool IsMateInTemporaryRegister(const TChessboard& node);

// The black king stands where the verdict's band search applies: edge class 0, or one step in
// from an edge on both lines (the larger of its file's and rank's edge distances is 1).
bool IsBlackKingNearBandEdge(const TChessboard& node);

// `search(node)` with the king band switched on when the black king stands near the edge:
// SH_DONTLETKINGOUTOFBAND added, the band bytes cleared, the band-search marker set and the
// line's band-release mark cleared, the key recomputed. The node's set, key and release mark and
// the thread's band bytes and marker are as before afterwards, also when the search throws.
template <class Search>
bool RunWithVerdictKingBand(TChessboard& node, Search search)
{
    TThreadAnalysisData& data = *node.analysisData;
    struct Restore {
        TChessboard& node;
        TThreadAnalysisData& data;
        const uint32_t set;
        const int32_t key;
        const uint32_t releaseMark;
        const uint8_t strict, exceptions, unlessOnBand, inclCorner, marker;
        ~Restore()
        {
            node.heuristics = set;
            node.heuristicsKey = key;
            node.stateFlags = (node.stateFlags & ~SF_BLACKKINGOUTOFBAND) | releaseMark;
            data.m_bKingBandStrict = strict;
            data.m_bKingBandExceptions = exceptions;
            data.m_bKingBandUnlessOnBand = unlessOnBand;
            data.m_bBandInclCorner = inclCorner;
            data.m_ucKingBandPass = marker;
        }
    } restore{node, data, node.heuristics, node.heuristicsKey, node.stateFlags & SF_BLACKKINGOUTOFBAND,
        data.m_bKingBandStrict, data.m_bKingBandExceptions, data.m_bKingBandUnlessOnBand, data.m_bBandInclCorner,
        data.m_ucKingBandPass};

    if (IsBlackKingNearBandEdge(node)) {
        node.heuristics |= SH_DONTLETKINGOUTOFBAND;
        data.m_ucKingBandPass = 1;
        data.m_bKingBandStrict = 0;
        data.m_bKingBandExceptions = 0;
        data.m_bKingBandUnlessOnBand = 0;
        data.m_bBandInclCorner = 0;
        node.stateFlags &= ~SF_BLACKKINGOUTOFBAND;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
    return search(node);
}

// The quicker-mate search of depth cap `Depth` under RunWithVerdictKingBand.
template <int Depth>
bool LookForQuickerMateWithKingBand(TChessboard& node);

inline bool LookForQuickerMateDepth11WithKingBand(TChessboard& node)
{
    return LookForQuickerMateWithKingBand<11>(node);
}
inline bool LookForQuickerMateDepth9WithKingBand(TChessboard& node) { return LookForQuickerMateWithKingBand<9>(node); }
