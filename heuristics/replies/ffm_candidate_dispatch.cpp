#include "heuristics/replies/ffm_candidate_dispatch.h"

#include "board/checks.h"
#include "board/legal_filters.h"
#include "ffm/ffm_candidates.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kLastFfmType = 9;

// Type 0: the legal checks; without one and with two queens, the capture of the black queen or
// of White's checker.
uint8_t FindCheckCandidates(TChessboard& node, TMove* list)
{
    // The legal checking moves.
    const uint8_t checks = GenerateWhiteCheckingMoves(node, list);
    if (checks > 0) {
        const uint8_t legal = FilterLegalWhiteMoves(node, list, checks);
        if (legal > 0)
            return legal;
    }
    // A second queen lets White answer with a capture.
    if (node.whiteQueenCount < 2)
        return 0;
    const uint8_t found = AddQueenAndCheckerCapturesFind(node, 0, list);
    // Keep, in order, the captures of the checker or of a black queen. A double check (64)
    // matches no square.
    const bool inCheck = IsCheckCode(node.whiteKingCheck);
    uint8_t kept = 0;
    for (uint8_t i = 0; i < found; ++i) {
        const TMove move = list[i];
        if ((inCheck && move.to == node.whiteKingCheck) || node.squares[move.to] == BLACK_QUEEN)
            list[kept++] = move;
    }
    return kept;
}

}  // namespace

uint8_t FindFfmCandidatesDispatch(TChessboard& node, TMove* list, uint8_t repeated)
{
    const TThreadAnalysisData& data = *node.analysisData;
    if (data.FfmType > kLastFfmType)
        return 0;
    const bool verified = data.FfmWithOtherHeuristics == 1 || data.m_bFfmCustom != 0;
    switch (data.FfmType) {
    case 0: return FindCheckCandidates(node, list);
    case 1:
        return verified ? FindFfmCandidates1Verified(node, list, repeated) : FindFfmCandidates1(node, list, repeated);
    case 2:
        return verified ? FindFfmCandidates2Verified(node, list, repeated) : FindFfmCandidates2(node, list, repeated);
    case 3: return verified ? FindFfmCandidates3Verified(node, list) : FindFfmCandidates3(node, list);
    case 4: return verified ? FindFfmCandidates4Verified(node, list) : FindFfmCandidates4(node, list);
    case 5: return verified ? FindFfmCandidates5Verified(node, list) : FindFfmCandidates5(node, list);
    case 6: return verified ? FindFfmCandidates6Verified(node, list) : FindFfmCandidates6(node, list);
    case 7: return verified ? FindFfmCandidates7Verified(node, list) : FindFfmCandidates7(node, list);
    case 8: return verified ? FindFfmCandidates8Verified(node, list) : FindFfmCandidates8(node, list);
    case 9: return verified ? FindFfmCandidates9Verified(node, list) : FindFfmCandidates9(node, list);
    default: return 0;
    }
}
