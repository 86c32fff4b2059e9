#pragma once
// Test helper: an exact mate search by the rules alone. Every move is made with the replay
// makers, which apply no cut-off, heuristic or register; nothing is pruned or stored.

#include <random>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "support/random_positions.h"

bool BruteBlackIsMated(TChessboard& node, int halfMoves);

// White, to move, mates within `halfMoves` (odd) half-moves.
inline bool BruteWhiteMates(TChessboard& node, int halfMoves)
{
    if (halfMoves < 1)
        return false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMoveQuickGui(child, moves[i]) != kMoveRefused && BruteBlackIsMated(child, halfMoves - 1))
            return true;
    }
    return false;
}

// Black, to move, is mated now or within `halfMoves` whatever it plays.
inline bool BruteBlackIsMated(TChessboard& node, int halfMoves)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeBlackMoveReplay(child, moves[i]) == kMoveRefused)
            continue;
        any = true;
        if (!BruteWhiteMates(child, halfMoves - 1))
            return false;
    }
    return any || IsCheckCode(node.blackKingCheck);
}

// The fewest half-moves (odd, up to `limit`) within which White mates; 0 when none.
inline int BruteMateLength(TChessboard& node, int limit)
{
    for (int n = 1; n <= limit; n += 2)
        if (BruteWhiteMates(node, n))
            return n;
    return 0;
}

// Calls `test(node, index)` on `count` random small positions with White to move and not in
// check, White holding a queen or a rook (so no minor-piece cut-off of the search makers applies),
// drawn with a fixed seed. The node's half-moves left and task are the test's to set.
template <typename Test>
void ForRandomMatePositions(unsigned seed, int count, Test test)
{
    std::mt19937 rng(seed);
    for (int tried = 0; tried < count;) {
        std::unique_ptr<TestLine> line = RandomLine(rng, true, 3);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        if (node.whiteQueenCount + node.whiteRookCount == 0 || IsCheckCode(node.whiteKingCheck))
            continue;
        test(node, ++tried);
    }
}
