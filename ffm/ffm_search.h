#pragma once
// FfmSearch: the FindForcedMate node search, one template over its six search parameters, so
// that every node search is compiled with them as constants.

#include <cstdint>

#include "board/chessboard.h"
#include "threads/thread_slot.h"

// The budget of a search without a move limit of its own: level workers pass it.
constexpr uint16_t kFfmWorkerBudget = 0x7FFF;

// Answers a node search in place of its body, from the six parameters, the node and the budget;
// tests install one to script the searches.
using TFfmSearchScript = int8_t (*)(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget);
// Installs `script` (null: none); returns the previous one.
TFfmSearchScript SetFfmSearchScript(TFfmSearchScript script);
// The installed script's answer, 0 without one.
int8_t RunFfmSearchScript(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget);

// White to move: 1 when White forces mate within the node's half-moves left and the budget, 0
// when not.
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t FfmSearch(TChessboard& node, uint16_t budget)
{
    // stand-in: #99 the node search is not built yet; it answers 0 unless a script answers.
    constexpr TFfmSearchTuple kTuple{bLogMoves, m_shLookForQuickerMateDepth, bUseTemporaryRegister, FfmType,
        VerifyHeuristics, bQueenMoveDepthCap};
    return RunFfmSearchScript(kTuple, node, budget);
}
