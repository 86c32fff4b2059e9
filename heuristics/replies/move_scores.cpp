#include "heuristics/replies/move_scores.h"

#include <algorithm>

#include "board/move_orders.h"

namespace {

int SignedScore(const TMove& move) { return static_cast<int8_t>(move.score); }

}  // namespace

void SortMovesByScore(TMove* first, TMove* last) { std::sort(first, last, TMoveScoreLess{}); }

int CompareMoveScores(const void* a, const void* b)
{
    return SignedScore(*static_cast<const TMove*>(a)) - SignedScore(*static_cast<const TMove*>(b));
}
