#pragma once
// Test helper: move-path counts. The generators (evasions in check) feed the make-move
// routines in the thread's node slots, and every move a routine makes is counted.

#include <cstdint>

#include "board/side_moves.h"
#include "support/play_move.h"

// Leaf paths `depth` half-moves below `node`. The search makers count a refuting black move as
// made: the node is valid and the line goes on.
template <MoveMakers M>
uint64_t Perft(TChessboard& node, int depth)
{
    if (depth == 0)
        return 1;
    const bool white = node.IsWhiteToMove();
    TMove moves[kMaxSideMoves];
    const int count = white ? GenerateAllWhiteMoves(node, moves) : GenerateAllBlackMoves(node, moves);
    uint64_t paths = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        if (MakeMoveWith(M, child, move) != kMoveRefused)
            paths += Perft<M>(child, depth - 1);
    }
    return paths;
}
