/*
 * Decides whether Black's bishops, rooks, queens and knights are all unable to move, and whether
 * that holds right after White has captured one of them. A board scan tests each officer by its
 * own step pattern and stops at the first free one. The capture test screens by the parent's board
 * and the piece counts before it starts that scan.
 */
#include "heuristics/verdicts/blocked_officers.h"

#include <cassert>

#include "board/blocked_black_officers.h"

namespace {

bool AreStepsShut(const TChessboard& node, int file, int rank, const int (*steps)[2], int count)
{
    // One step per direction settles a bishop or rook too, since a slide cannot pass a shut first
    // square.
    for (int i = 0; i < count; ++i)
        if (!IsShutForBlack(node, file + steps[i][1], rank + steps[i][0]))
            return false;
    return true;
}

// (rank, file) offsets.
constexpr int kDiagonalSteps[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};
constexpr int kStraightSteps[4][2] = {{-1, 0}, {0, -1}, {0, +1}, {+1, 0}};
constexpr int kKnightSteps[8][2] = {{-2, -1}, {-2, +1}, {-1, -2}, {-1, +2}, {+1, -2}, {+1, +2}, {+2, -1}, {+2, +1}};

}  // namespace

bool AreBlackOfficersBlocked(const TChessboard& node, TSquareList& visited)
{
    for (Square s = 0; s < 64; ++s) {
        const int f = FileOf(s), r = RankOf(s);
        switch (node.squares[s]) {
        case BLACK_BISHOP:
            if (!AreStepsShut(node, f, r, kDiagonalSteps, 4))
                return false;
            break;
        case BLACK_ROOK:
            if (!AreStepsShut(node, f, r, kStraightSteps, 4))
                return false;
            break;
        case BLACK_QUEEN: {
            // The queen squares visited go to the caller's list; the second list is the test's own.
            TSquareList scratch;
            if (!IsBlackQueenBlocked(node, f, r, visited, scratch, false, false))
                return false;
            break;
        }
        case BLACK_KNIGHT:
            if (!AreStepsShut(node, f, r, kKnightSteps, 8))
                return false;
            break;
        default: break;
        }
    }
    return true;
}

bool AreBlackOfficersBlockedOrAbsent(const TChessboard& node)
{
    assert(node.parent);
    // The captured man is gone from this board, so it is read from the parent at the square White
    // moved to. A quiet move finds no officer there and answers false.
    if (!node.parent || !IsBlackOfficer(node.parent->squares[node.lastMove.to]))
        return false;
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0)
        return true;
    TSquareList visited;
    return AreBlackOfficersBlocked(node, visited);
}
