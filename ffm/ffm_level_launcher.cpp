/*
 * Maps the run-time values of a thread slot onto a compiled FfmSearch instance and runs it.
 * RunLevelWorker receives SelectFfmSearch, which goes through a table by FfmType, then through the
 * VerifyHeuristics and moves-log selectors, to the thread procedure that settles register use,
 * queen cap and probe depth. A value without an instance throws std::runtime_error on the way. The
 * end of the code tidies a level's answer and instantiates the bounded launchers.
 */
#include "ffm/ffm_level_launcher.h"
#include "ffm/ffm_level_launcher_impl.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "ffm/ffm_search.h"
#include "platform/debug_out.h"

namespace {

constexpr const char* kNoFfmType =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for bAllowExceptions";
constexpr const char* kNoVerify =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for VerifyHeuristics";
constexpr const char* kNoDepth =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for m_shLookForQuickerMateDepth";

template <uint8_t FfmType, int8_t VerifyHeuristics>
int8_t SelectByLog(ThreadSlot& slot)
{
    return slot.bLogMoves != 0 ? FindMateMultithreadingLevelThreadProcFFM<FfmType, VerifyHeuristics, 1>(slot)
                               : FindMateMultithreadingLevelThreadProcFFM<FfmType, VerifyHeuristics, 0>(slot);
}

template <uint8_t FfmType>
int8_t SelectByVerify(ThreadSlot& slot)
{
    // The cast makes the signed value -1 arrive as 255, so the first case selects the -1 instance.
    switch (static_cast<uint8_t>(slot.VerifyHeuristics)) {
    case 255: return SelectByLog<FfmType, -1>(slot);
    case 0: return SelectByLog<FfmType, 0>(slot);
    case 1: return SelectByLog<FfmType, 1>(slot);
    default: throw std::runtime_error(kNoVerify);
    }
}

using TSelect = int8_t (*)(ThreadSlot& slot);

// Entry i holds the selector for FfmType i, because the index sequence counts up from 0; the
// lookup by type depends on that order.
template <size_t... Types>
constexpr std::array<TSelect, sizeof...(Types)> SelectionByType(std::index_sequence<Types...>)
{
    return {&SelectByVerify<static_cast<uint8_t>(Types)>...};
}

// FfmType 0 to 9.
constexpr auto kSelectByType = SelectionByType(std::make_index_sequence<10>());

int8_t SelectFfmSearch(ThreadSlot& slot)
{
    RecordFfmSearch({FfmSearchEvent::Slot, slot.m_pNode, slot, 0, {}, 0});
    // The table has ten entries, so type 9 is the last one served and type 10 throws instead of
    // indexing past the end.
    if (slot.FfmType >= kSelectByType.size())
        throw std::runtime_error(kNoFfmType);
    return kSelectByType[slot.FfmType](slot);
}

}  // namespace

template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves>
int8_t FindMateMultithreadingLevelThreadProcFFM(ThreadSlot& slot)
{
    TChessboard& node = *slot.m_pNode;
    const int16_t depth = slot.m_shLookForQuickerMateDepth;
    // Register and Cap are template parameters of the lambda, since FfmSearch needs them as
    // constants; the depth stays a run-time value and is compared with each instantiated depth.
    auto run = [&]<uint8_t Register, uint8_t Cap>() -> int8_t {
        if (depth == 9)
            return FfmSearch<FfmType, VerifyHeuristics, bLogMoves, Register, Cap, 9>(node, kFfmWorkerBudget);
        if (depth == 11)
            return FfmSearch<FfmType, VerifyHeuristics, bLogMoves, Register, Cap, 11>(node, kFfmWorkerBudget);
        // The FfmType-2 pre-check node of the FfmType 7-9 roots: the node search without a probe.
        if constexpr (FfmType == 2 && bLogMoves == 0 && Register == 1 && Cap == 0)
            if (depth == -11)
                return FfmSearch<2, VerifyHeuristics, 0, 1, 0, -11>(node, kFfmWorkerBudget);
        // Reached by every other depth, including the 0 and 3 that the bounded launchers carry.
        throw std::runtime_error(kNoDepth);
    };
    if (slot.bUseTemporaryRegister != 0)
        return slot.bQueenMoveDepthCap != 0 ? run.template operator()<1, 1>() : run.template operator()<1, 0>();
    return slot.bQueenMoveDepthCap != 0 ? run.template operator()<0, 1>() : run.template operator()<0, 0>();
}

uint32_t FindMateMultithreadingLevelThreadProcFFM(ThreadSlot* slot) { return RunLevelWorker(*slot, &SelectFfmSearch); }

int8_t FfmLevelAnswer(int8_t answer)
{
    // kNoWorkerStarted must pass through unchanged, so that the node can tell it from a finished
    // level without a mate.
    if (answer == 1 || answer == 0 || answer == kNoWorkerStarted)
        return answer;
    platform::DebugOut("FindForcedMate level answered " + std::to_string(answer) + "; taken as no forced mate");
    return 0;
}

// The header declares these instances extern, so the definitions have to be emitted here for the
// program to link.
#define BRENNACK_FFM_BOUNDED_LAUNCHER(T, V, L, R, C, D)                                                                \
    template int8_t LaunchMultithreadingLevel<T, V, L, R, C, D>(TChessboard&, uint8_t, TMove*, uint16_t);
BRENNACK_FFM_BOUNDED_LAUNCHERS(BRENNACK_FFM_BOUNDED_LAUNCHER)
#undef BRENNACK_FFM_BOUNDED_LAUNCHER
