/*
 * Changes and reads a node for callers that work along a line of moves. One routine drops two
 * heuristic flags and keeps the stored key in step with the set; the other follows a unit's square
 * down the moves from the root, using the parent links.
 */
#include "heuristics/ordering/board_predicates.h"

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"

void ClearKeyFigureAndFfmHeuristics(TChessboard& node)
{
    // The key is derived from the set, so it must be recomputed whenever a flag goes; without the
    // flag nothing is touched.
    if (node.heuristics & SH_KEYWHITEFIGURE) {
        node.heuristics &= ~SH_KEYWHITEFIGURE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
    if (node.heuristics & SH_FINDFORCEDMATE) {
        node.heuristics &= ~SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
}

uint8_t TraceSquareForward(const TChessboard& node, uint8_t square, uint8_t mode)
{
    if (mode == 0)
        return TraceSquareFromRoot(node, square);
    // Nodes below the root: depth 1 is the root's child, whose own move is not followed.
    int depth = 0;
    for (const TChessboard* n = &node; n->parent != nullptr; n = n->parent)
        ++depth;
    // Parent links lead only upward, so each level is found again by climbing from the node. With
    // depth 3, level 2 is the parent and level 3 the node itself, which replays the moves in
    // playing order.
    for (int level = 2; level <= depth; ++level) {
        const TChessboard* n = &node;
        for (int up = depth - level; up > 0; --up)
            n = n->parent;
        // The unit's own move is tested first and changes the tracked square, so the next levels
        // compare against its new place.
        if (n->lastMove.from == square)
            square = n->lastMove.to;
        else if (n->lastMove.to == square)
            return 255;  // the unit was taken
    }
    return square;
}
