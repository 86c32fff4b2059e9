#pragma once
// What the steps of the heuristic set-up hand on to each other during one PrepareHeuristics run.
// Each step is a function of this record; the set-up runs them in their order.

#include <cstdint>

#include "heuristics/setup/heuristic_trials.h"
#include "heuristics/setup/prepare_heuristics.h"
#include "heuristics/setup/reduced_setup.h"

struct TSetupRun {
    TChessboard& node;
    TRootMoveTable& rootMoves;
    HeuristicTrialCache cache;  // the trial probes' results, for this set-up only
    TSetupCounts counts{};
    uint8_t entryGlobalRegister = 0;  // SF_GLOBALREGISTER as it stood on entry
    uint16_t word = 0;
    bool promotes = false;              // step 2: a white pawn gets through
    bool few = false;                   // step 12: few black men next to the black king
    bool singleQueen = false;           // step 8: the single-queen mate applies
    bool seaSnakeFound = false;         // step 36 found a sea snake on request
    bool bandOpen = true;               // step 19: no band decision is final yet
    bool pawnsBeforePromotion = false;  // step 20: White's pawns go before the promotion
    bool finished = false;              // an early end: the word is the answer
};

using TSetupStep = void (*)(TSetupRun& run);
