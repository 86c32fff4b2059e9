#pragma once
// The heuristic filters a White move passes: sweeping white rook, black king surrounded, main
// diagonal, and the tracked and promoted figures after a marked Black move. The White-to-move
// node and the compact refutation search both run them; each caller sets which filters are on.

#include <cstdint>

#include "board/chessboard.h"

// Which filters run, as the caller's pass decides.
struct TWhiteMoveFilterSwitches {
    bool bProbe = false;           // a quicker-mate probe is running: the rook sweep is judged more kindly
    bool bFfmCustom = false;       // a FindForcedMate search with its own heuristics: no surround filter
    bool bKingBandStrict = false;  // the main-diagonal filter runs
    bool bFigures = false;         // the tracked and promoted figures' rules run
    bool bOfficerLoss = false;     // a White officer lost to Black's marked move is noted in the child
    // A capture on the square of Black's last move (on the first rank) may end the rook sweep.
    bool bArrivalCaptureCounts = true;
};

class TThreadAnalysisData;

// The flags of the generic White node: the king-band pass marker, the figure-tracking setting
// (which also governs the officer-lost mark) and the first reply-list marker.
TWhiteMoveFilterSwitches GenericNodeScreenSwitches(const TThreadAnalysisData& data);
// The flags of the root analyses: the band and promoted-figure strictness flags; the officer-lost
// mark always runs, and a root analysis never runs inside a pre-analysis.
TWhiteMoveFilterSwitches RootScreenSwitches(const TThreadAnalysisData& data);

// `node` is the White-to-move node, `child` the position after its move (Black to move). Answers
// 0 when the move passes, else the heuristic bit that prunes it. May remove SH_SWEEPINGWHITEROOK
// from the child's set (its key left as it is) and set SF_OFFICERLOST in the child.
uint32_t WhiteMoveFilterVerdict(TChessboard& node, TChessboard& child, const TWhiteMoveFilterSwitches& on);
