#pragma once
// Test helper: positions with Black to move, reached by each white move of random small
// positions (fixed seed), for cross-checks of the probes on Black's replies.

#include <gtest/gtest.h>

#include "search/brute_force_mate.h"
#include "support/test_position.h"

// Calls `test(child)` on the node after every legal white move of `count` random positions, each
// given `halfMoves` (odd) half-moves first; a trace names the position and the move.
template <typename Test>
void ForPositionsAfterWhiteMove(unsigned seed, int count, uint16_t halfMoves, Test test)
{
    ForRandomMatePositions(seed, count, [&](TChessboard& node, int tried) {
        node.halfMovesLeft = halfMoves;
        TMove moves[kMaxSideMoves];
        const int moveCount = GenerateAllWhiteMoves(node, moves);
        for (int i = 0; i < moveCount; ++i) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMoveQuickGui(child, moves[i]) == kMoveRefused)
                continue;
            SCOPED_TRACE(testing::Message() << "position " << tried << " move " << MoveTexts(&moves[i], 1)[0]);
            test(child);
        }
    });
}
