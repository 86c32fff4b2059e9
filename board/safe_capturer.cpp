/*
 * Tries the white men that reach a square in turn and reports the first that Black could not
 * retake; out stays untouched when none qualifies.
 */
#include "board/safe_capturer.h"

#include "board/attacks.h"
#include "board/reach.h"

bool FindSafeWhiteCapturer(TChessboard& node, int file, int rank, Square* out)
{
    uint8_t entries[kMaxReachEntries];
    const uint8_t count = CollectWhitePiecesAndKingReaching(node, file, rank, entries);
    const bool kingNear = KingDistance(node.blackKingFile, node.blackKingRank, file, rank) <= 1;
    for (int i = 0; i < count; ++i) {
        const Square from = entries[i] & ReachSquareMask;
        bool safe = false;
        if (node.squares[from] == WHITE_KING) {
            // Left standing, the king would hide a line attack through its own square.
            node.squares[from] = 0;
            safe = !IsSquareAttackedByBlack(node, file, rank);
            node.squares[from] = WHITE_KING;
        } else {
            uint8_t retaker = 0;
            // With the black king adjacent, no white piece but the king qualifies, even a defended
            // one.
            safe = !kingNear && !FindBlackPieceReachingVacated(node, file, rank, &retaker, from);
        }
        if (safe) {
            if (out)
                *out = from;
            return true;
        }
    }
    return false;
}
