/*
 * Fits stored moves into White's move list for a node, admitting only moves that the node's own
 * generator also yields, and hands the repetition filter on to the check collector.
 */
#include "search/known_moves.h"

#include <algorithm>

#include "board/make_move.h"
#include "board/side_moves.h"

uint8_t PromoteKnownMoves(TChessboard& node, TMove* moves, uint8_t count, const TMoveSet& known)
{
    if (known.empty())
        return count;
    TMove generated[kMaxSideMoves];
    const int generatedCount = GenerateAllWhiteMoves(node, generated);
    const auto holds = [](const TMove* first, const TMove* last, const TMove& m) {
        return std::any_of(first, last, [&m](const TMove& x) { return x.Equals(m); });
    };
    for (const TMove& m : known) {
        // The list's bound comes first: known moves are problem data.
        if (count >= kMaxMoves)
            break;
        if (holds(moves, moves + count, m) || !holds(generated, generated + generatedCount, m))
            continue;
        // Copying from the back keeps the overlapping ranges intact. From the list A, B the known
        // moves K1, K2 give K1, A, B, then K2, K1, A, B.
        std::copy_backward(moves, moves + count, moves + count + 1);
        moves[0] = m;
        ++count;
    }
    return count;
}

uint8_t RemoveMovesAllowingRepetition(TChessboard& node, TMove* moves)
{
    return CollectChecksForcingReturn(node, moves, kMaxMoves);
}
