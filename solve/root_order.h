#pragma once
// The order of White's first moves at the end of the root pre-analysis: the candidate order of
// the scores (few Black answers first) or the standard order of OrderWhiteMoves, chosen by the
// material on the board.

#include <cstdint>
#include <set>

#include "board/chessboard.h"
#include "board/move_orders.h"
#include "solve/root_candidate_scoring.h"

// What the pre-analysis hands to the ordering.
struct TRootOrderInputs {
    const TRootScoreMaps* maps = nullptr;
    const std::set<TMove, TMoveSetLess>* zugzwangTargets = nullptr;
    bool seaSnakeFoundNow = false;
    bool sortIndications = false;
    int16_t moveNumber = 0;
    uint8_t whiteMaterial = 0;
    uint8_t blackMaterial = 0;
    bool safePromotion = false;
};

// Some white pawn on the seventh rank can promote now without being lost.
bool FindSafePromotion(TChessboard& node);
// The moves that are legal, give no check, do not lose the moved piece and threaten mate in one
// or two.
uint8_t CountSafeThreatMoves(TChessboard& node, uint8_t count, const TMove* moves);
// The choice: true for the candidate order, false for the standard order.
bool TrustCandidateOrder(TChessboard& node, const TRootOrderInputs& in);
// Orders the first moves as the choice says; answers the new count. `solutions` receives the
// number of mating moves the standard order puts first.
uint8_t OrderRootMoves(TChessboard& node, uint8_t count, TMove* moves, const TRootOrderInputs& in, uint8_t& solutions);
// The candidate order of the score map; answers the count.
uint8_t BuildCandidateOrder(TChessboard& node, TMove* moves, const TRootOrderInputs& in);
// The standard order; answers the count.
uint8_t BuildStandardOrder(TChessboard& node, uint8_t count, TMove* moves, const TRootOrderInputs& in,
    uint8_t& solutions);
// Compares the first moves with the problem's expected order (see the .cpp); `node` null for the
// comparison of the list as it stands.
void CheckExpectedFirstMoveOrder(TChessProblem& problem, const TMove* moves, uint8_t count, TChessboard* node);
