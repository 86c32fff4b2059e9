/*
 * Turns the thread's run-time settings into one of the compiled roots through two constant tables,
 * one per log value. Both dispatch entry points share one template, which takes the column from
 * FfmType and the row from the settings, then returns the chosen root's answer unchanged.
 */
#include "ffm/ffm_root_analysis.h"

#include <array>
#include <cstddef>
#include <utility>

#include "threads/thread_analysis_data.h"

namespace {

using TFfmRoot = int8_t (*)(TChessboard&, uint16_t);
// The 30 roots of one log value: a row per VerifyHeuristics (1, 0, -1), a column per FfmType.
using TFfmRootTable = std::array<std::array<TFfmRoot, kFfmTypeCount>, 3>;

// 1, 0 and -1 give rows 0, 1 and 2, as in 1 - (-1) = 2; any other value would index outside the
// three rows.
constexpr size_t RowOf(int8_t verifyHeuristics) { return static_cast<size_t>(1 - verifyHeuristics); }

template <bool bLogMoves, size_t... Types>
constexpr TFfmRootTable RootTable(std::index_sequence<Types...>)
{
    // These rows must stay in RowOf's order, or a root with the wrong VerifyHeuristics would run.
    return {{{&FfmRootAnalysis<static_cast<uint8_t>(Types), 1, bLogMoves>...},
        {&FfmRootAnalysis<static_cast<uint8_t>(Types), 0, bLogMoves>...},
        {&FfmRootAnalysis<static_cast<uint8_t>(Types), -1, bLogMoves>...}}};
}

template <bool bLogMoves>
constexpr TFfmRootTable kFfmRoots = RootTable<bLogMoves>(std::make_index_sequence<kFfmTypeCount>());

static_assert(RowOf(1) == 0 && RowOf(0) == 1 && RowOf(-1) == 2);

template <bool bLogMoves>
int8_t DispatchRoot(TChessboard& root)
{
    const TThreadAnalysisSettings& settings = *root.analysisData;
    const uint8_t type = settings.FfmType;
    // Must precede the lookup, since column 10 would already lie past the row's end.
    if (type >= kFfmTypeCount)
        return 0;
    return kFfmRoots<bLogMoves>[RowOf(FfmVerifyHeuristics(settings))][type](root, kFfmRootBudget);
}

}  // namespace

int8_t FfmVerifyHeuristics(const TThreadAnalysisSettings& settings)
{
    // Tested first, so either flag gives 1 even when FfmWithOtherHeuristics is 0.
    if (settings.FfmWithOtherHeuristics == 1 || settings.m_bFfmPreliminaryPass || settings.m_bFfmCustom)
        return 1;
    return settings.FfmWithOtherHeuristics == 0 ? 0 : -1;
}

int8_t FfmRootDispatch(TChessboard& root) { return DispatchRoot<false>(root); }

int8_t FfmRootDispatchLogged(TChessboard& root) { return DispatchRoot<true>(root); }
