/*
 * Orders moves by signed score, through std::sort or a qsort callback.
 */
#include "heuristics/replies/move_scores.h"

#include <algorithm>

#include "board/move_orders.h"

namespace {}  // namespace

void SortMovesByScore(TMove* first, TMove* last) { std::sort(first, last, TMoveScoreLess{}); }

int CompareMoveScores(const void* a, const void* b)
{
    // Byte scores keep the difference within -255..255, so it cannot overflow.
    return static_cast<const TMove*>(a)->SignedScore() - static_cast<const TMove*>(b)->SignedScore();
}
