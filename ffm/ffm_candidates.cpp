/*
 * Routes a request for candidate moves to the generator of the wanted type. The node's thread
 * settings supply the type and choose between the plain and the Verified family, and one template
 * switch serves both. An unsupported type yields a count of 0 with the list untouched.
 */
#include "ffm/ffm_candidates.h"

#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kLastFfmType = 9;
// The relaxed types above 9 that a type-9 node asks for get the type-9 candidates.
constexpr uint8_t kLastRelaxedType = 12;

// The candidates of `type` in the plain or Verified forms.
template <bool Verified>
uint8_t DispatchFfmGenerator(TChessboard& node, uint8_t type, TMove* list, bool repeated)
{
    // Only types 1 and 2 receive the repeated flag; the others decide on their threat scan without
    // it.
    switch (type) {
    case 0: return GenerateFfmCandidates0(node, list);
    case 1:
        return Verified ? GenerateFfmCandidates1Verified(node, list, repeated)
                        : GenerateFfmCandidates1(node, list, repeated);
    case 2:
        return Verified ? GenerateFfmCandidates2Verified(node, list, repeated)
                        : GenerateFfmCandidates2(node, list, repeated);
    case 3: return Verified ? GenerateFfmCandidates3Verified(node, list) : GenerateFfmCandidates3(node, list);
    case 4: return Verified ? GenerateFfmCandidates4Verified(node, list) : GenerateFfmCandidates4(node, list);
    case 5: return Verified ? GenerateFfmCandidates5Verified(node, list) : GenerateFfmCandidates5(node, list);
    case 6: return Verified ? GenerateFfmCandidates6Verified(node, list) : GenerateFfmCandidates6(node, list);
    case 7: return Verified ? GenerateFfmCandidates7Verified(node, list) : GenerateFfmCandidates7(node, list);
    case 8: return Verified ? GenerateFfmCandidates8Verified(node, list) : GenerateFfmCandidates8(node, list);
    default:
        // Types 9 to 12 all end at the type 9 generators, while 13 and above give no moves.
        if (type > kLastRelaxedType)
            return 0;
        return Verified ? GenerateFfmCandidates9Verified(node, list) : GenerateFfmCandidates9(node, list);
    }
}

}  // namespace

uint8_t FfmGeneratorDispatch(TChessboard& node, uint8_t type, TMove* list, bool repeated)
{
    return DispatchFfmGenerator<false>(node, type, list, repeated);
}

uint8_t FfmGeneratorDispatchVerified(TChessboard& node, uint8_t type, TMove* list, bool repeated)
{
    return DispatchFfmGenerator<true>(node, type, list, repeated);
}

uint8_t FfmCandidateDispatch(TChessboard& node, TMove* list, bool repeated)
{
    const TThreadAnalysisData& data = *node.analysisData;
    // Stricter than the switch above: a configured type of 10 gives 0 here, although a direct call
    // of either dispatcher with 10 returns the type 9 candidates.
    if (data.FfmType > kLastFfmType)
        return 0;
    // Either setting is enough for the Verified family, but the first must equal 1 exactly, while
    // the second counts for any nonzero value.
    if (data.FfmWithOtherHeuristics == 1 || data.m_bFfmCustom != 0)
        return FfmGeneratorDispatchVerified(node, data.FfmType, list, repeated);
    return FfmGeneratorDispatch(node, data.FfmType, list, repeated);
}
