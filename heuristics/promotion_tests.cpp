/*
 * Scans for one counterexample: the first pawn to pass the promotion count or the king-distance
 * test makes the answer false.
 */
#include "heuristics/promotion_tests.h"

#include <cstdlib>

bool AreWhitePawnsTooSlow(const TChessboard& board)
{
    const int left = board.halfMovesLeft;
    // An odd count gives White the extra move: 5 half-moves left make 3.
    const int whiteMoves = (left + 1) / 2;
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    for (int s = 8; s < 56; ++s) {
        if (board.squares[s] != WHITE_PAWN)
            continue;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        // A pawn that promotes in time matters; from the second rank it needs five moves.
        if (r == 1 ? whiteMoves >= 5 : whiteMoves >= 7 - r)
            return false;
        if (std::abs(kf - f) > left - 1)
            continue;
        // With r = 1 and kr = 5 the threshold is 4 - 2 = 2 half-moves.
        if (kr > r) {
            if (left >= std::abs(kr - r) - (r == 1 ? 2 : 1))
                return false;
        } else if (left == 1 || r - kr + 3 <= whiteMoves) {
            return false;
        }
    }
    return true;
}
