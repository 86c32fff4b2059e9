#include "board/repetition.h"

#include <cstring>

#include "board/movegen.h"
#include "problems/chess_problem.h"

namespace {

// The move into `node` (which has a parent) is reversible: no pawn on its destination, and the
// destination was empty before. Pawn moves, captures and null moves are not.
bool IsReversible(const TChessboard& node)
{
    const Square to = node.lastMove.to;
    return (node.squares[to] & 0x3F) != KIND_PAWN && node.parent->squares[to] == 0;
}

}  // namespace

uint8_t BlackCastlingRights(const TChessboard& node)
{
    constexpr Square e8 = 60, a8 = 56, h8 = 63;
    if (node.squares[e8] != BLACK_KING || (node.squares[a8] != BLACK_ROOK && node.squares[h8] != BLACK_ROOK))
        return 0;
    // HasCastlingRight compares with the root and walks the line for moves onto either square.
    if (!HasCastlingRight(node, e8, e8))
        return 0;
    uint8_t rights = 0;
    if (node.squares[a8] == BLACK_ROOK && HasCastlingRight(node, e8, a8))
        rights |= 2;
    if (node.squares[h8] == BLACK_ROOK && HasCastlingRight(node, e8, h8))
        rights |= 1;
    return rights;
}

bool RepeatsEarlierPosition(const TChessboard& child)
{
    const TChessboard* k = &child;
    for (int steps = 1;; ++steps) {
        if (!k->parent || !k->parent->parent)
            return false;
        if (!IsReversible(*k) || !IsReversible(*k->parent))
            return false;
        k = k->parent->parent;
        if (steps < 2 || std::memcmp(child.squares, k->squares, 64) != 0)
            continue;
        if (BlackCastlingRights(*k) != BlackCastlingRights(child))
            continue;
        // The earlier position counts only with the same side to move and within this run.
        return ((k->halfMovesLeft ^ child.halfMovesLeft) & 1) == 0 &&
            k->halfMovesLeft <= child.problem->m_shOriginalPlies && k->halfMovesLeft != 0;
    }
}
