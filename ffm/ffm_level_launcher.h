#pragma once
// The FindForcedMate level launchers: an FfmSearch node on one of the first multithreading
// levels shares its candidate moves among worker threads, which run the same node search on
// their shares. Each launcher instance carries its node's six search parameters and writes them
// into every slot; the thread procedure turns a slot's values back into that node search.

#include <cstdint>

#include "board/chessboard.h"
#include "ffm/ffm_search_instances.h"
#include "threads/level_launcher.h"

// Shares the node's `count` candidate moves; the budget is the node's, only reported to the test
// recorder. Answers 1 (a worker found a forced mate), 0 (none did, or the level was stopped) or
// kNoWorkerStarted.
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t LaunchMultithreadingLevel(TChessboard& node, uint8_t count, TMove* moves, uint16_t budget);

// The launchers of the bounded searches behind the heuristic verdict, which have no row in the
// node table; their budgets never open a level. Rows X(T, V, L, R, C, D) as the node table's.
#define BRENNACK_FFM_BOUNDED_LAUNCHERS(X)                                                                              \
    X(3, 0, 0, 1, 0, 3)                                                                                                \
    X(0, 0, 0, 1, 1, 0)                                                                                                \
    X(3, 0, 0, 1, 1, 0)

#define BRENNACK_FFM_BOUNDED_LAUNCHER_ROW(T, V, L, R, C, D) TFfmSearchTuple{L, D, R, T, V, C},
inline constexpr TFfmSearchTuple kFfmBoundedLaunchers[] = {
    BRENNACK_FFM_BOUNDED_LAUNCHERS(BRENNACK_FFM_BOUNDED_LAUNCHER_ROW)};
#undef BRENNACK_FFM_BOUNDED_LAUNCHER_ROW

// Every launcher is instantiated once: a node row's beside its node, the bounded ones in
// ffm_level_launcher.cpp.
#define BRENNACK_FFM_LAUNCHER_EXTERN(T, V, L, R, C, D, ...)                                                            \
    extern template int8_t LaunchMultithreadingLevel<T, V, L, R, C, D>(TChessboard&, uint8_t, TMove*, uint16_t);
BRENNACK_FFM_SEARCH_TABLE(BRENNACK_FFM_LAUNCHER_EXTERN)
BRENNACK_FFM_BOUNDED_LAUNCHERS(BRENNACK_FFM_LAUNCHER_EXTERN)
#undef BRENNACK_FFM_LAUNCHER_EXTERN

// The node search of the slot's six parameters on the slot's node with kFfmWorkerBudget, for
// one FfmType, VerifyHeuristics and moves log. Throws std::runtime_error when the slot's other
// three values select no node search.
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves>
int8_t FindMateMultithreadingLevelThreadProcFFM(ThreadSlot& slot);

// The thread procedure of the FindForcedMate workers: selects the instance above by FfmType,
// VerifyHeuristics and the moves log; a selection or search that throws gives result 0 and the
// problem's worker-error flag. Writes one completion line to the debug output. Answers 1.
uint32_t FindMateMultithreadingLevelThreadProcFFM(ThreadSlot* slot);

// What an FfmSearch node makes of its launcher's answer: 1, 0 and kNoWorkerStarted stand; any
// other answer is logged and taken as 0 (the workers answer only 0 or 1).
int8_t FfmLevelAnswer(int8_t answer);
