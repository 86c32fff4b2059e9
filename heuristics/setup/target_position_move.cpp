/*
 * Looks for a white move that brings the node to a target position or keeps it within forcing
 * reach. The differences between node and target decide first whether a search is worthwhile and
 * which passes run; then the ordered moves are tried one by one in the next node slot, and the
 * first that passes is stored.
 */
#include "heuristics/setup/target_position_move.h"

#include "board/make_move.h"
#include "heuristics/position/target_position.h"
#include "heuristics/position/white_piece_moves.h"

bool FindMoveTowardTargetPosition(TChessboard& node, const TChessboard& target, const TSquareList& loosePawns,
    TMoveSet& moves)
{
    // The differences to the target.
    TSquareList white{};
    TSquareList black{};
    if (CollectWhiteDifferencesToTarget(node, target, loosePawns, white) != 0 ||
        CollectBlackDifferencesToTarget(node, target, loosePawns, black) != 0)
        return false;
    const int differences = white.count + black.count;
    // The sum decides: one white and one black difference make 2 and end the search, so from here
    // on it is 0 or 1.
    if (white.count >= 2 || black.count >= 2 || differences > 1)
        return false;
    // Order White's moves toward it.
    TMove list[kMaxMoves];
    const uint8_t count = GenerateWhiteMovesBounded(node, list);
    OrderMovesTowardPosition(node, list, count, target, loosePawns);
    // The first legal move that passes the pass's test goes into the set.
    const auto firstPassing = [&](auto&& passes) {
        for (uint8_t i = 0; i < count; ++i) {
            // The trial is made with a copy, so the set receives the list entry as it was ordered.
            TMove move = list[i];
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, move) == kMoveRefused || !passes(child))
                continue;
            InsertMoveIntoSet(moves, list[i]);
            return true;
        }
        return false;
    };
    const auto forcedWithin = [&](uint8_t horizon) {
        return [&, horizon](TChessboard& child) {
            return CanWhiteForcePosition(child, horizon, target, loosePawns, false, true);
        };
    };
    if (differences == 0)
        return firstPassing(forcedWithin(kTargetHorizon));
    // The quick pass goes through the whole list before the longer horizon is tried, so a late
    // move that forces the target in 2 half-moves wins over an earlier one that needs 4.
    if (firstPassing([&](TChessboard& child) {
            return MatchesTargetPosition(child, target, loosePawns) ||
                CanWhiteForcePosition(child, kTargetQuickHorizon, target, loosePawns, false, true);
        }))
        return true;
    return firstPassing(forcedWithin(kTargetHorizon));
}
