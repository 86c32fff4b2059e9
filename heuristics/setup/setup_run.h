#pragma once
// What the steps of the heuristic set-up hand on to each other during one PrepareHeuristics run.
// Each step is a function of this record; the set-up runs them in their order.

#include <cstdint>

#include "heuristics/setup/heuristic_trials.h"
#include "heuristics/setup/prepare_heuristics.h"
#include "heuristics/setup/reduced_setup.h"
#include "threads/thread_analysis_data.h"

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
    bool reducedRan = false;            // step 12 ran the little-material set-up first
    bool bandOpen = true;               // step 19: no band decision is final yet
    bool enclosed = false;              // step 19 g: the black king is enclosed on one side
    bool pawnsBeforePromotion = false;  // step 20: White's pawns go before the promotion
    bool finished = false;              // an early end: the word is the answer
    int figuresRound = 0;               // steps 20 to 23 run at most twice
    // The strictness trials, each run once: A and B the strict band for almost-strict 0 and 1,
    // C the band that is not strict for almost-strict 0; and the band-two trial of step 32.
    uint8_t strictCacheA = kTrialUnknown;
    uint8_t strictCacheB = kTrialUnknown;
    uint8_t looseCacheC = kTrialUnknown;
    uint8_t bandTwoCache = kTrialUnknown;
    // The one black piece that avoids mate in one, when the probe listed exactly one.
    Square loneAvoidingPiece = kNoSquare;

    TThreadAnalysisData& Data() const { return *node.analysisData; }
};

using TSetupStep = void (*)(TSetupRun& run);
