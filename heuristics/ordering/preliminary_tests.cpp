#include "heuristics/ordering/preliminary_tests.h"

#include "board/attacks.h"

bool DidBlackPawnArriveOnSquare(const TChessboard& node, Square square)
{
    // Black's moves are the last moves of the White-to-move nodes: at most three, six plies back.
    const TChessboard* p = &node;
    for (int i = 0; i < 3 && p && p->parent; ++i) {
        const TMove& last = p->lastMove;
        if (last.to == square && last.from < 64 && IsBlackPawnCode(p->parent->squares[last.from]))
            return true;
        p = p->parent->parent;
    }
    return false;
}

// No test is known for this term: it never holds.
bool IsLastMoverBoxingKing(const TChessboard&) { return false; }

bool TestLastMoverNearBlackKing(const TChessboard& node, int steps)
{
    const Square to = node.lastMove.to;
    return to < 64 && node.squares[to] != 0 && KingDistance(to, node.BlackKingSquare()) <= steps &&
        IsLastMoverBoxingKing(node);
}

// No test is known for this term: it never holds.
bool DoAllBandRepliesLose(const TChessboard&) { return false; }

bool TestBandMatePattern(const TChessboard& node, bool kingsApart)
{
    const bool onEdge = node.BlackKingEdgeDistance() == 0 && !kingsApart;
    return onEdge || KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) == 2 || DoAllBandRepliesLose(node);
}

bool IsSquareAttackedByBlackPiece(const TChessboard& node, Square square)
{
    for (Square s = 0; s < 64; ++s)
        if (IsBlackPiece(node.squares[s]) && node.squares[s] != BLACK_KING && DoesPieceAttackSquare(node, square, s))
            return true;
    return false;
}
