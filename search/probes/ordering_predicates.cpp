/*
 * Answers board questions used to order White's moves: empty diagonals, pins, lost promotion
 * guards and covered squares. The first two only read the position. The guard test works on the
 * node's own board, emptying a square for the length of a scope, so the order of its steps
 * matters. The cover test instead plays the white move and then each black reply into the node
 * slots below, stopping at the first failure.
 */
#include "search/probes/ordering_predicates.h"

#include <cstdlib>

#include "board/attack_sets.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/reach.h"

template <int FileStep, int RankStep>
bool IsDiagonalEmpty(const uint8_t* squares, int file, int rank, int count)
{
    // The start square itself is not tested. Running off the board counts as blocked: from file 5,
    // rank 2 going up-right with count 3, the third step is file 8, so the answer is false.
    for (int i = 1; i <= count; ++i) {
        const int f = file + i * FileStep, r = rank + i * RankStep;
        if (!IsOnBoard(f, r) || squares[MakeSquare(f, r)] != 0)
            return false;
    }
    return true;
}

// The header only declares the template, so each direction used elsewhere must be instantiated
// here.
template bool IsDiagonalEmpty<1, 1>(const uint8_t*, int, int, int);
template bool IsDiagonalEmpty<1, -1>(const uint8_t*, int, int, int);
template bool IsDiagonalEmpty<-1, 1>(const uint8_t*, int, int, int);
template bool IsDiagonalEmpty<-1, -1>(const uint8_t*, int, int, int);

bool DoesWhitePieceImmobiliseBlackPiece(const TChessboard& node, Square square)
{
    return FindBlackPieceHeldByPin(node, square) != kNoSquare;
}

bool DoesBlackMoveAbandonPromotionGuard(TChessboard& node, const TMove& move, Square pawn)
{
    const Square p = static_cast<Square>(pawn + 8);
    // Moves onto the square, king moves and an occupied square are not asked about.
    if (move.to == p || move.from == node.BlackKingSquare() || move.from == p || node.squares[p] != 0)
        return false;
    const int pf = FileOf(p), pr = RankOf(p);
    {
        // The mover guards p, and nothing else does, with the pawn out of the way.
        const ScopedEmptySquare lifted(node, pawn);
        if (!DoesPieceAttackSquare(node, p, move.from))
            return false;
        uint8_t guards[kMaxReachEntries];
        const uint8_t count = CollectBlackPiecesReachingWithXRay(node, pf, pr, guards);
        for (int i = 0; i < count; ++i)
            if ((guards[i] & ReachSquareMask) != move.from)
                return false;
        // A king next to p is a guard too, but only while White does not attack p, since it could
        // not legally capture there.
        const bool kingNext = KingDistance(pf, pr, node.blackKingFile, node.blackKingRank) == 1;
        if (kingNext && !IsSquareAttackedByWhiteScan(node, pf, pr))
            return false;
    }
    // A new square off every line of the piece through p.
    const int tf = FileOf(move.to), tr = RankOf(move.to);
    const bool onDiagonal = std::abs(tf - pf) == std::abs(tr - pr);
    const bool onFileOrRank = tf == pf || tr == 7;
    switch (node.squares[move.from] & KIND_MASK) {
    // A knight changes square colour with each move, so it can never attack p both before and
    // after.
    case KIND_KNIGHT: return true;
    case KIND_BISHOP:
        if (!onDiagonal)
            return true;
        break;
    case KIND_ROOK:
        if (!onFileOrRank)
            return true;
        break;
    case KIND_QUEEN:
        if (!onDiagonal && !onFileOrRank)
            return true;
        break;
    // A black pawn captures down the board and so never guards the last rank.
    default: return false;
    }
    // Still on a line through p: the guard is given up when a piece stands in the way.
    const ScopedEmptySquare vacated(node, move.from);
    // p lies on rank index 7, so the way to it runs level or upward. For a queen on h5 and p on e8
    // the steps are -1 and 1, visiting g6 and f7: a piece on either gives true, reaching e8 gives
    // false.
    const int stepR = tr == 7 ? 0 : 1, stepF = (pf > tf) - (pf < tf);
    for (int f = tf + stepF, r = tr + stepR; IsOnBoard(f, r); f += stepF, r += stepR) {
        if (f == pf && r == pr)
            return false;
        if (node.squares[MakeSquare(f, r)] != 0)
            return true;
    }
    return false;
}

bool DoesWhiteMoveCoverSquareSafely(TChessboard& node, Square s, const TMove& move)
{
    // The move itself.
    TChessboard& child = NextNodeSlot(node);
    TMove made = move;
    if (MakeWhiteMove(child, made) == kMoveRefused)
        return false;
    const int sf = FileOf(s), sr = RankOf(s);
    const int tf = FileOf(move.to), tr = RankOf(move.to);
    if (!IsSquareAttackedByWhite(child, sf, sr) || IsSquareAttackedByBlackExceptKing(child, tf, tr))
        return false;
    // The king may take the moved piece only if no white piece protects it, hence the separate
    // test.
    if (KingDistance(tf, tr, child.blackKingFile, child.blackKingRank) == 1 && !IsSquareAttackedByWhite(child, tf, tr))
        return false;

    // Every black reply.
    TMove replies[kMaxMoves];
    const uint8_t count = GenerateBlackCheckEvasions(child, replies);
    for (int i = 0; i < count; ++i) {
        TChessboard& grandchild = NextNodeSlot(child);
        const uint8_t answer = MakeBlackMove(grandchild, replies[i]);
        if (answer == kMoveRefused)
            continue;
        if (answer == kMoveRefuted)
            return false;
        // (a) read on the node before the reply, as the ordering has it: the moved piece is there.
        if (IsWhitePiece(child.squares[move.to]))
            return false;
        if (move.from == s && IsSquareAttackedByBlack(grandchild, tf, tr))
            return false;
        if (IsSquareAttackedByBlackExceptKing(grandchild, sf, sr))
            return false;
        if (KingDistance(sf, sr, grandchild.blackKingFile, grandchild.blackKingRank) == 1 &&
            !IsSquareAttackedByWhite(grandchild, sf, sr))
            return false;
    }
    return true;
}
