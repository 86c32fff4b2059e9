/*
 * Prunes a move list around a square and gathers the black moves that add a guard, each tried on
 * the node's own board and undone before the next.
 */
#include "heuristics/ordering/black_guard_moves.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/movegen.h"

int RemoveMovesNearSquare(TMove* moves, int count, Square from, Square near)
{
    int i = 0;
    while (i < count) {
        // A distance of 0 counts too, so moves onto `near` itself go; the entries that stay keep
        // their order.
        if (moves[i].from == from && KingDistance(moves[i].to, near) <= 1) {
            std::copy(moves + i + 1, moves + count, moves + i);
            --count;
            continue;  // the entry that moved up is looked at next
        }
        ++i;
    }
    return count;
}

uint8_t CollectBlackGuardMovesForSquare(TChessboard& node, int file, int rank, TMove* moves)
{
    const Square target = MakeSquare(file, rank);
    uint8_t count = 0;
    TMove own[kMaxMoves];
    for (Square from = 0; from < 64; ++from) {
        const PieceCode code = node.squares[from];
        if (!IsBlackPiece(code) || from == target || DoesPieceAttackSquare(node, target, from))
            continue;
        const uint8_t n = GenerateBlackPieceMoves(node, from, own);
        for (uint8_t i = 0; i < n && count < kMaxMoves; ++i) {
            const Square to = own[i].to;
            const PieceCode taken = node.squares[to];
            // The mover leaves its old square before the attack test, so it cannot block its own
            // new line; a promoting pawn is still tested as a pawn.
            node.squares[from] = 0;
            node.squares[to] = code;
            const bool guards = to != target && DoesPieceAttackSquare(node, target, to);
            node.squares[to] = taken;
            node.squares[from] = code;
            if (guards)
                moves[count++] = own[i];
        }
    }
    return count;
}
