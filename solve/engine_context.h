#pragma once
// The engine context of a solve: how many relaxation steps the heuristic set will take, the
// heuristics under which a solution was found, and the first moves that the SH_ZUGZWANG
// heuristic lets return to a known position.

#include <cstdint>

#include "board/chessboard.h"

class TChessProblem;
struct THeuristicsSnapshot;

// The relaxation steps a dry run of the relaxation makes on `node`, and how many of them were
// time-dependent (answered negative).
struct TRelaxationSteps {
    uint32_t steps = 0;
    uint32_t timeDependent = 0;
};

// Runs the relaxation on `node` until nothing is left to relax and puts the node and its thread's
// settings back; with `stopAtBandLoss` it stops once the set holds neither SH_DONTLETKINGOUTOFBAND
// nor SH_ASSERTBLACKKINGSURROUNDED.
TRelaxationSteps SetUpEngineContext(TChessboard& node, bool stopAtBandLoss);

// The problem's zugzwang-return set holds the move (from, to and promotion kind).
bool IsZugzwangReturnMove(const TChessProblem& problem, const TMove& move);
// The set holds an entry whose from-square equals its to-square.
bool HasZugzwangReturnWildcard(const TChessProblem& problem);

// Applies the problem's heuristics snapshot to `node` when one fits it (the heuristic set and
// parameters under which the problem was solved before); answers whether it applied one.
bool TryApplyHeuristicsSnapshot(TChessProblem& problem, TChessboard& node);

// Fills `snapshot` from the node, its thread's settings and its problem: kind 1, or -1 when
// `whiteAnalysis` (the problem's white-move-analysis flag) is set.
void StoreHeuristicsSnapshot(THeuristicsSnapshot& snapshot, const TChessboard& node, uint8_t whiteAnalysis);
// Writes a snapshot taken from the starting position of the node's problem back into the node, its
// thread's settings and its problem; false, changing nothing, for an empty snapshot or one of
// another position.
bool ApplyHeuristicsSnapshot(const THeuristicsSnapshot& snapshot, TChessboard& node);
