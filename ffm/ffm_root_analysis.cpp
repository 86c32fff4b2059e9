#include "ffm/ffm_root_analysis.h"

#include <array>
#include <cstddef>
#include <utility>

#include "threads/thread_analysis_data.h"

template <uint8_t FfmType, int8_t VerifyHeuristics, bool LogMoves>
int8_t FfmRootAnalysis(TChessboard& /*root*/, uint16_t /*budget*/)
{
    // stand-in: #99 the forced-mate roots are not built; no mate is found.
    return 0;
}

namespace {

using TFfmRoot = int8_t (*)(TChessboard&, uint16_t);
using TFfmRoots = std::array<TFfmRoot, kFfmTypeCount>;

template <int8_t VerifyHeuristics, bool LogMoves, size_t... Types>
constexpr TFfmRoots RootsOfMode(std::index_sequence<Types...>)
{
    return {&FfmRootAnalysis<static_cast<uint8_t>(Types), VerifyHeuristics, LogMoves>...};
}

template <bool LogMoves>
int8_t DispatchRoot(TChessboard& root)
{
    static constexpr auto kTypes = std::make_index_sequence<kFfmTypeCount>();
    static constexpr TFfmRoots kVerified = RootsOfMode<1, LogMoves>(kTypes);
    static constexpr TFfmRoots kUnverified = RootsOfMode<0, LogMoves>(kTypes);
    static constexpr TFfmRoots kPartly = RootsOfMode<-1, LogMoves>(kTypes);
    const TThreadAnalysisSettings& settings = *root.analysisData;
    const uint8_t type = settings.FfmType;
    if (type >= kFfmTypeCount)
        return 0;
    switch (FfmVerifyHeuristics(settings)) {
    case 1: return kVerified[type](root, kFfmRootBudget);
    case 0: return kUnverified[type](root, kFfmRootBudget);
    default: return kPartly[type](root, kFfmRootBudget);
    }
}

}  // namespace

int8_t FfmVerifyHeuristics(const TThreadAnalysisSettings& settings)
{
    if (settings.FfmWithOtherHeuristics == 1 || settings.m_bFfmPreliminaryPass || settings.m_bFfmCustom)
        return 1;
    return settings.FfmWithOtherHeuristics == 0 ? 0 : -1;
}

int8_t FfmRootDispatch(TChessboard& root) { return DispatchRoot<false>(root); }

int8_t FfmRootDispatchLogged(TChessboard& root) { return DispatchRoot<true>(root); }
